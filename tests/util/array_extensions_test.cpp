// g++ 12 misreads the bounds checks below once the std::string copies are inlined and warns
// about an index that the check has already ruled out.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/random.h"
#include "util/array_extensions.h"

using engine::LogLevel;
using engine::Random;

namespace {

// Every test starts from the same generator state, with log lines captured.
class ArrayExtensionsTest : public ::testing::Test {
protected:
    // Reseeding before each test keeps the results independent of the order in which tests run.
    // The shuffle test relies on this same seed to rewind the generator.
    void SetUp() override { Random::InitState(2024); }

    // A new capture for each test, so the checks for an empty log see only that test's lines.
    engine::LogCapture m_log;
};

// Gives 0 to count - 1. The count must not be negative, as the cast would turn it into a huge
// size.
std::vector<int> Iota(int count) {
    std::vector<int> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), 0);
    return values;
}

}  // namespace

TEST_F(ArrayExtensionsTest, GetRandomPicksTheDrawnIndex) {
    const std::vector<int> list = {10, 20, 30, 40, 50};
    const int array[] = {1, 2, 3};
    for (int round = 0; round < 20; ++round) {
        // The expected indices are drawn by hand, then the generator is rewound so that GetRandom
        // makes the same draws. The list comes first both times, because the two calls share one
        // sequence.
        const engine::RandomState before = Random::GetState();
        const int listIndex = Random::Range(0, 5);
        const int arrayIndex = Random::Range(0, 3);
        Random::SetState(before);

        EXPECT_EQ(ArrayExtensions::GetRandom(list), list[static_cast<std::size_t>(listIndex)]);
        EXPECT_EQ(ArrayExtensions::GetRandom(std::span(array)), array[arrayIndex]);
    }
}

TEST_F(ArrayExtensionsTest, GetRandomOfNothingDrawsNoNumber) {
    const engine::RandomState before = Random::GetState();
    EXPECT_EQ(ArrayExtensions::GetRandom(std::vector<std::string>{}), "");
    EXPECT_EQ(ArrayExtensions::GetRandom(std::span<const int>{}), 0);
    // An unchanged state proves that empty input never reaches the generator, so it cannot shift
    // later random results.
    EXPECT_EQ(Random::GetState(), before);
}

TEST_F(ArrayExtensionsTest, IndexChecksAcceptExactlyZeroToCountMinusOne) {
    const std::vector<int> list = {7, 8, 9};
    const std::array<int, 3> array = {7, 8, 9};
    struct Case {
        int index;
        bool valid;
    };
    // Covers both sides of each edge for three elements: -1 and 0, then 2 and 3.
    const Case cases[] = {{-1, false}, {0, true}, {2, true}, {3, false}, {1000, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ArrayExtensions::IsIndexValid(list, c.index), c.valid) << c.index;
        EXPECT_EQ(ArrayExtensions::IsIndexValid(std::span(array), c.index), c.valid) << c.index;
        // The default 0 is not among the stored values 7, 8 and 9, so it cannot be taken for an
        // element. The condition also keeps the test itself from reading out of range.
        EXPECT_EQ(ArrayExtensions::ElementAtOrDefault(list, c.index),
                  c.valid ? list[static_cast<std::size_t>(c.index)] : 0)
            << c.index;
        EXPECT_EQ(ArrayExtensions::ElementAtOrDefault(std::span(array), c.index),
                  c.valid ? array[static_cast<std::size_t>(c.index)] : 0)
            << c.index;
    }
    EXPECT_FALSE(ArrayExtensions::IsIndexValid(std::vector<int>{}, 0));
}

// A null list, an empty list and an index past the end all give the element type's default,
// whether the list comes by pointer, by reference or as a span.
TEST_F(ArrayExtensionsTest, OrDefaultAccessorsTreatAbsentAndEmptyAlike) {
    const std::vector<std::string>* absent = nullptr;
    const std::vector<std::string> empty;
    const std::vector<std::string> one = {"only"};
    const std::vector<std::string> three = {"first", "middle", "last"};

    EXPECT_EQ(ArrayExtensions::FirstOrDefault(absent), "");
    EXPECT_EQ(ArrayExtensions::LastOrDefault(absent), "");
    EXPECT_EQ(ArrayExtensions::ElementAtOrDefault(absent, 0), "");
    EXPECT_EQ(ArrayExtensions::FirstOrDefault(&empty), "");
    EXPECT_EQ(ArrayExtensions::LastOrDefault(empty), "");
    EXPECT_EQ(ArrayExtensions::ElementAtOrDefault(&empty, 0), "");

    EXPECT_EQ(ArrayExtensions::ElementAtOrDefault(&one, 0), "only");
    // Index 1 equals the count of this list, the first position past its end.
    EXPECT_EQ(ArrayExtensions::ElementAtOrDefault(&one, 1), "");
    EXPECT_EQ(ArrayExtensions::FirstOrDefault(&three), "first");
    EXPECT_EQ(ArrayExtensions::LastOrDefault(&three), "last");

    const int array[] = {4, 5, 6};
    EXPECT_EQ(ArrayExtensions::FirstOrDefault(std::span(array)), 4);
    EXPECT_EQ(ArrayExtensions::LastOrDefault(std::span(array)), 6);
    EXPECT_EQ(ArrayExtensions::FirstOrDefault(std::span<const int>{}), 0);
    EXPECT_EQ(ArrayExtensions::LastOrDefault(std::span<const int>{}), 0);

    // Pointers as elements: the default value is null.
    int target = 1;
    const std::vector<int*> pointers = {&target};
    EXPECT_EQ(ArrayExtensions::ElementAtOrDefault(pointers, 1), nullptr);
    // These accessors give the default silently, unlike GetFirst and GetLast, which log an error
    // for an empty list.
    EXPECT_TRUE(m_log.records().empty());
}

TEST_F(ArrayExtensionsTest, GetFirstAndGetLastReadTheEnds) {
    const std::vector<int> list = {3, 4, 5};
    EXPECT_EQ(ArrayExtensions::GetFirst(list), 3);
    EXPECT_EQ(ArrayExtensions::GetLast(list), 5);
    EXPECT_TRUE(m_log.records().empty());
}

TEST_F(ArrayExtensionsTest, GetFirstAndGetLastOfAnEmptyListLogAnErrorAndGiveTheDefault) {
    const std::vector<std::string> empty;
    EXPECT_EQ(ArrayExtensions::GetFirst(empty), "");
    EXPECT_EQ(ArrayExtensions::GetLast(empty), "");
    // One error for each call; the name in the message tells which of the two it was.
    EXPECT_EQ(m_log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(m_log.Contains("GetFirst"));
    EXPECT_TRUE(m_log.Contains("GetLast"));
}

TEST_F(ArrayExtensionsTest, ResizeAppendsDefaultsOrDropsFromTheEnd) {
    struct Case {
        int size;
        std::vector<int> expected;
    };
    // Growing from 3 to 5 appends two zeros, shrinking to 1 keeps the front, and a negative size
    // such as -4 empties the list as 0 does.
    const Case cases[] = {
        {5, {1, 2, 3, 0, 0}}, {1, {1}}, {3, {1, 2, 3}}, {0, {}}, {-4, {}},
    };
    for (const Case& c : cases) {
        // Resize edits the list in place, so each case needs a fresh one.
        std::vector<int> list = {1, 2, 3};
        ArrayExtensions::Resize(list, c.size);
        EXPECT_EQ(list, c.expected) << "size " << c.size;
    }
}

TEST_F(ArrayExtensionsTest, ShuffleSwapsEachPositionWithADrawFromItOnwards) {
    const std::vector<int> original = Iota(10);

    // The same draws, made by hand: j from Range(i, count) for each i in order.
    std::vector<int> expected = original;
    // The last round can only draw 9 from Range(9, 10), yet it still uses the generator. Leaving
    // it out would give the same order but break the state comparison below.
    for (int i = 0; i < 10; ++i) {
        std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(Random::Range(i, 10))]);
    }
    const engine::RandomState afterDraws = Random::GetState();

    // Back to the seed from SetUp, so that Shuffle starts where the draws by hand started.
    Random::InitState(2024);
    std::vector<int> shuffled = original;
    ArrayExtensions::Shuffle(shuffled);
    EXPECT_EQ(shuffled, expected);
    // An equal end state shows that Shuffle leaves the generator just where the draws by hand did.
    EXPECT_EQ(Random::GetState(), afterDraws);
    // Rules out a shuffle that does nothing. This holds for the chosen seed; a random order may in
    // principle equal the original.
    EXPECT_NE(shuffled, original);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), original.begin()));
}

TEST_F(ArrayExtensionsTest, ShuffleIsTheSameForTheSameSeedAndDiffersAcrossSeeds) {
    // Reseeds and rebuilds the list on each call, so the result depends on the seed alone.
    const auto shuffledWith = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<int> list = Iota(12);
        ArrayExtensions::Shuffle(list);
        return list;
    };
    EXPECT_EQ(shuffledWith(5), shuffledWith(5));
    EXPECT_NE(shuffledWith(5), shuffledWith(6));

    std::vector<int> empty;
    // An empty list has no position to swap and must come through unchanged.
    ArrayExtensions::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
}

/*
 * Checks integer settings kept in memory and in a JSON file, and the default paths for user data.
 * A FileSettingsStore reads its file when constructed, collects changes in memory and marks itself
 * dirty; Flush merges them with what the file holds by then, writes if needed and takes in what
 * others stored. Many tests therefore open a second store on the same path to see what really
 * reached the disk. A file that can't be understood is moved aside, and one that can't be moved or
 * read blocks saving.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/log.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/settings_store.h"
#include "services_temp_folder.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
using services_test::ReadBytes;
using services_test::WriteBytes;

// Gives each test its own empty folder and a capture of everything logged. The order of the
// members matters: path is built from folder, so folder has to be declared first.
class FileSettingsStoreTest : public testing::Test {
protected:
    services_test::TempFolder folder;
    fs::path path = folder / "settings.json";
    LogCapture log;
};

TEST(MemorySettingsStore, KeepsIntegersByKeyAndMarksOnlyRealChanges) {
    MemorySettingsStore store;
    EXPECT_FALSE(store.HasKey("CoinsCount"));
    // Reading an absent key gives the caller's default, or 0, and doesn't create the key, so the
    // store stays clean.
    EXPECT_EQ(store.GetInt("CoinsCount"), 0);
    EXPECT_EQ(store.GetInt("CoinsCount", 7), 7);
    EXPECT_FALSE(store.dirty());

    store.SetInt("CoinsCount", 12);
    EXPECT_TRUE(store.HasKey("CoinsCount"));
    EXPECT_EQ(store.GetInt("CoinsCount", 7), 12);
    EXPECT_TRUE(store.dirty());
    // With no file behind it, a save succeeds and just clears the dirty mark.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.dirty());

    store.SetInt("CoinsCount", 12);  // same value
    store.DeleteKey("absent");
    EXPECT_FALSE(store.dirty());

    store.DeleteKey("CoinsCount");
    EXPECT_FALSE(store.HasKey("CoinsCount"));
    EXPECT_TRUE(store.dirty());
    store.Save();

    // Deleting counts as a change only if something was there to delete.
    store.DeleteAll();  // already empty
    EXPECT_FALSE(store.dirty());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteAll();
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(store.dirty());
}

TEST(MemorySettingsStore, RefusesAKeyThatIsNotUtf8) {
    LogCapture log;
    MemorySettingsStore store;
    store.SetInt("bad\xff", 1);
    store.SetInt("\xC0\xAF", 1);  // overlong '/'
    EXPECT_TRUE(store.values().empty());
    EXPECT_FALSE(store.dirty());
    // One error for each refused key; neither reached the values or made the store dirty.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("not valid UTF-8"));
}

TEST(SettingsStore, CurrentIsAnInMemoryStoreUntilReplaced) {
    SettingsStore& fallback = SettingsStore::Current();
    EXPECT_NE(dynamic_cast<MemorySettingsStore*>(&fallback), nullptr);

    MemorySettingsStore mine;
    EXPECT_EQ(SettingsStore::SetCurrent(&mine), &fallback);
    EXPECT_EQ(&SettingsStore::Current(), &mine);
    // Null restores the built-in store while the local one still exists, so Current() isn't left
    // referring to a dead object.
    EXPECT_EQ(SettingsStore::SetCurrent(nullptr), &mine);
    EXPECT_EQ(&SettingsStore::Current(), &fallback);
}

TEST_F(FileSettingsStoreTest, ValuesSurviveASaveAndAReload) {
    const fs::path nested = folder / "a" / "b" / "settings.json";  // folders made on save
    {
        FileSettingsStore store(nested);
        EXPECT_TRUE(store.values().empty());
        store.SetInt("CoinsCount", 1234);
        store.SetInt("max", INT_MAX);
        store.SetInt("min", INT_MIN);
        // An empty string is a key like any other.
        store.SetInt("", 5);
        store.SetInt("../../etc/passwd", 6);  // a key, never a path
        // Quotes, a line break and letters outside ASCII have to survive JSON escaping and come
        // back as the same key.
        store.SetInt("ключ \"quoted\"\n", 7);
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(store.dirty());
    }
    FileSettingsStore again(nested);
    EXPECT_EQ(again.GetInt("CoinsCount"), 1234);
    EXPECT_EQ(again.GetInt("max"), INT_MAX);
    EXPECT_EQ(again.GetInt("min"), INT_MIN);
    EXPECT_EQ(again.GetInt(""), 5);
    EXPECT_EQ(again.GetInt("../../etc/passwd"), 6);
    EXPECT_EQ(again.GetInt("ключ \"quoted\"\n"), 7);
    // Loading fills the values without counting as a change.
    EXPECT_FALSE(again.dirty());
    EXPECT_EQ(log.records().size(), 0u);

    // Sorted keys, one object, so diffs of the file stay small.
    const std::string text = ReadBytes(nested);
    // The order is by byte value: '.' comes before 'C', and capitals before small letters.
    EXPECT_LT(text.find("\"../../etc/passwd\""), text.find("\"CoinsCount\""));
    EXPECT_LT(text.find("\"CoinsCount\""), text.find("\"max\""));
    EXPECT_EQ(nlohmann::json::parse(text).size(), 6u);
}

TEST_F(FileSettingsStoreTest, SaveWritesOnlyWhenChangedAndLeavesNoTemporaryFile) {
    FileSettingsStore store(path);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(path)) << "nothing changed, nothing written";

    store.SetInt("CoinsCount", 3);
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(fs::exists(path));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        files.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted before comparing.
    std::sort(files.begin(), files.end());
    // The lock file stays beside the settings after a save; anything else here would be a
    // leftover.
    EXPECT_EQ(files, (std::vector<std::string>{"settings.json", "settings.json.lock"}));

    const auto written = fs::last_write_time(path);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(fs::last_write_time(path), written) << "a clean store does not write again";

    store.SetInt("CoinsCount", 4);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(FileSettingsStore(path).GetInt("CoinsCount"), 4);
}

TEST_F(FileSettingsStoreTest, CorruptFileIsReportedSetAsideWithItsBytesAndNeverOverwritten) {
    struct Case {
        const char* bytes;
        const char* problem;
    };
    // The numbers in range trouble lie one past either limit of a 32-bit int, or too large even
    // for 64 bits, which must still be reported as out of range. 1e3 is refused although its value
    // is whole, because JSON parses it as a floating-point number.
    const Case cases[] = {
        {"{\"CoinsCount\": 12", "not JSON"},
        {"not json at all", "not JSON"},
        {"", "empty"},
        {"\xff\xfe{}", "not JSON"},
        {"[1, 2]", "found array"},
        {"17", "found number"},
        {"{\"CoinsCount\": \"12\"}", "value of \"CoinsCount\" is not an integer (found \"12\")"},
        {"{\"CoinsCount\": 1.5}", "is not an integer"},
        {"{\"a\": true}", "is not an integer"},
        {"{\"a\": null}", "is not an integer"},
        {"{\"a\": {\"b\": 1}}", "is not an integer"},
        {"{\"CoinsCount\": 2147483648}", "outside the 32-bit integer range"},
        {"{\"CoinsCount\": -2147483649}", "outside the 32-bit integer range"},
        {"{\"CoinsCount\": 99999999999999999999999}", "outside the 32-bit integer range"},
        {"{\"CoinsCount\": 1e3}", "is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The capture belongs to the fixture and outlives a case; cleared, it makes record 0 this
        // case's message.
        log.Clear();
        WriteBytes(path, c.bytes);
        {
            FileSettingsStore store(path);
            EXPECT_TRUE(store.values().empty());
            ASSERT_EQ(log.Count(LogLevel::Error), 1u);
            const std::string& message = log.records()[0].message;
            // The message must name the file, what is wrong with it and where its bytes went, so
            // that a player can recover them.
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
            EXPECT_NE(message.find(path.string() + ".corrupt"), std::string::npos) << message;

            // Moved, not copied: the original name is free, and the save below can create a new
            // file there.
            EXPECT_FALSE(fs::exists(path));
            EXPECT_EQ(ReadBytes(path.string() + ".corrupt"), c.bytes);

            store.SetInt("CoinsCount", 1);
            ASSERT_TRUE(store.Flush());
        }
        EXPECT_EQ(ReadBytes(path.string() + ".corrupt"), c.bytes) << "set-aside copy untouched";
        EXPECT_EQ(FileSettingsStore(path).GetInt("CoinsCount"), 1);
        fs::remove(path);
        // Otherwise the next case would find this name taken and be set aside as ".corrupt.1".
        fs::remove(path.string() + ".corrupt");
    }
}

TEST_F(FileSettingsStoreTest, AnotherCorruptFileTakesTheNextFreeName) {
    // The names are tried in order, ".corrupt", then ".corrupt.1" and so on, and the first free
    // one is used, so earlier copies keep their bytes.
    WriteBytes(path.string() + ".corrupt", "first");
    WriteBytes(path.string() + ".corrupt.1", "second");
    WriteBytes(path, "third");
    FileSettingsStore store(path);
    EXPECT_EQ(ReadBytes(path.string() + ".corrupt"), "first");
    EXPECT_EQ(ReadBytes(path.string() + ".corrupt.1"), "second");
    EXPECT_EQ(ReadBytes(path.string() + ".corrupt.2"), "third");
    EXPECT_TRUE(log.Contains(path.string() + ".corrupt.2"));
}

TEST_F(FileSettingsStoreTest, ACorruptFileThatCannotBeSetAsideIsNeverWrittenOver) {
    WriteBytes(path.string() + ".corrupt", "old");
    // Together with the plain ".corrupt" this takes 1000 names, up to ".corrupt.999", after which
    // the store gives up looking.
    for (int n = 1; n < 1000; ++n) {
        WriteBytes(path.string() + ".corrupt." + std::to_string(n), "old");
    }
    WriteBytes(path, "{broken");
    FileSettingsStore store(path);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("could not move it aside"));

    store.SetInt("CoinsCount", 2);
    // Saving would destroy the only copy of the damaged file, so it is refused and the change
    // stays pending in memory.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(ReadBytes(path), "{broken");
}

TEST_F(FileSettingsStoreTest, ExtremeValuesAndAnEmptyObjectLoad) {
    // Exactly the two limits of a 32-bit int; one step further is rejected as corrupt.
    WriteBytes(path, "{\"hi\": 2147483647, \"lo\": -2147483648}");
    FileSettingsStore store(path);
    EXPECT_EQ(store.GetInt("hi"), INT_MAX);
    EXPECT_EQ(store.GetInt("lo"), INT_MIN);

    // An object without keys is valid, whitespace included, whereas a file of no bytes counts as
    // corrupt.
    WriteBytes(path, " {} \n");
    EXPECT_TRUE(FileSettingsStore(path).values().empty());
    EXPECT_EQ(log.records().size(), 0u);
}

TEST_F(FileSettingsStoreTest, FailedSaveKeepsTheValuesReportsOnceAndRetries) {
    const fs::path blocker = folder / "blocker";
    WriteBytes(blocker, "a file where a folder should be");
    const fs::path unwritable = blocker / "settings.json";

    FileSettingsStore store(unwritable);
    EXPECT_EQ(log.records().size(), 0u) << "a file that cannot exist is simply missing";
    store.SetInt("CoinsCount", 9);
    EXPECT_FALSE(store.Flush());
    // Staying dirty is what makes the next Flush try again; the value remains readable meanwhile.
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.GetInt("CoinsCount"), 9);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(unwritable.string()));

    EXPECT_FALSE(store.Flush());  // the next frame retries, without a second report
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    // With the blocking file gone the folder can be made, and the retry succeeds without another
    // SetInt.
    fs::remove(blocker);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.dirty());
    // The recovery is announced once, as a notice.
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
    EXPECT_EQ(FileSettingsStore(unwritable).GetInt("CoinsCount"), 9);
}

// Two games on one file: each adds what it earned to the stored total and then sees the
// other's coins; a value set is the last game's.
TEST_F(FileSettingsStoreTest, TwoStoresOnOneFileAddTheirCoinsAndFollowEachOther) {
    // Both open before the file exists, so both start from nothing.
    FileSettingsStore first(path);
    FileSettingsStore second(path);
    first.AddInt("CoinsCount", 5);
    first.SetInt("Sound", 1);
    ASSERT_TRUE(first.Flush());
    // AddInt hands the file a difference, not a total: this store has only ever seen 0, yet 3 is
    // added to the stored 5 and makes 8. Writing its own total would lose the first store's coins.
    second.AddInt("CoinsCount", 3);
    ASSERT_TRUE(second.Flush());
    EXPECT_EQ(second.GetInt("CoinsCount"), 8);
    EXPECT_EQ(second.GetInt("Sound"), 1) << "the other game's setting is read back";
    // The other's save shows up only at this store's own flush, so it still reads 5 here.
    EXPECT_EQ(first.GetInt("CoinsCount"), 5);
    ASSERT_TRUE(first.Flush());
    EXPECT_EQ(first.GetInt("CoinsCount"), 8) << "a flush with nothing to store brings the other's coins in";
    first.AddInt("CoinsCount", 1);
    second.SetInt("Sound", 0);
    ASSERT_TRUE(second.Flush());
    // Stores 8 + 1 = 9. Its own Sound = 1 was saved earlier and is no longer pending, so it must
    // not overwrite the 0 just stored by the other.
    ASSERT_TRUE(first.Flush());
    EXPECT_EQ(first.GetInt("CoinsCount"), 9);
    EXPECT_EQ(first.GetInt("Sound"), 0);
    // Counts what this store itself contributed, 5 + 1, across flushes; with the other's 3 that
    // accounts for the 9 in the file.
    EXPECT_EQ(first.added("CoinsCount"), 6);
    EXPECT_EQ(second.added("CoinsCount"), 3);
    EXPECT_EQ(FileSettingsStore(path).GetInt("CoinsCount"), 9);
    // Saturating, as the counter always did.
    first.AddInt("CoinsCount", INT_MAX);
    // Now the waiting additions exceed an int by themselves, besides being added to a stored 9, so
    // both sums have to stop at INT_MAX.
    first.AddInt("CoinsCount", INT_MAX);
    ASSERT_TRUE(first.Flush());
    EXPECT_EQ(FileSettingsStore(path).GetInt("CoinsCount"), INT_MAX);
}

// The data folder deleted during play (by the player, a cleaner): the next save makes it again
// with everything the game knew, and a flush with nothing new does not say "saved" over nothing.
TEST_F(FileSettingsStoreTest, AFolderDeletedDuringPlayIsMadeAgainWithTheTotal) {
    const fs::path inner = folder / "data" / "settings.json";
    FileSettingsStore store(inner);
    store.AddInt("CoinsCount", 40);
    ASSERT_TRUE(store.Flush());
    fs::remove_all(folder / "data");
    // The stored 40 went with the folder, so the 2 has to be added to the total the store
    // remembers, or only 2 would be saved.
    store.AddInt("CoinsCount", 2);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(FileSettingsStore(inner).GetInt("CoinsCount"), 42);
    fs::remove_all(folder / "data");
    // Nothing is pending, but a file this store had saved is missing, so Flush writes it anew. A
    // store that never had anything to save creates no file.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(FileSettingsStore(inner).GetInt("CoinsCount"), 42) << "a flush reported saved with no file there";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(FileSettingsStoreTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    fs::create_directory(path);  // unreadable as a file, even for root
    // Something inside the folder, to show that it was neither emptied nor replaced.
    fs::path inside = path / "keep";
    WriteBytes(inside, "keep");
    FileSettingsStore store(path);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(path.string()));

    store.SetInt("CoinsCount", 2);
    // The path exists but can't be read, so its content is unknown and saving is refused; a path
    // that is merely missing would be created.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(ReadBytes(inside), "keep");
    EXPECT_TRUE(fs::is_directory(path));
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // Copies the old value, since setenv may invalidate the pointer getenv returned. If the
    // variable was not set, m_old stays empty, which is distinct from holding an empty string.
    ScopedEnv(const char* p_name, const char* p_value) : m_name(p_name) {
        if (const char* old = ::getenv(p_name)) {
            m_old = old;
        }
        // Null removes the variable, while "" sets it to nothing; the cases below need both.
        p_value != nullptr ? ::setenv(p_name, p_value, 1) : ::unsetenv(p_name);
    }
    // Puts the old value back, or removes the variable if it didn't exist before.
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Kept as a pointer, so the name must outlive the object; the callers pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(UserDataPath, FollowsXdgThenHomeThenTheWorkingFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* settings;
        const char* analytics;
    };
    // XDG_DATA_HOME counts only if it is an absolute path: "relative" and "" both fall through to
    // HOME. A missing or empty HOME leaves the working folder, where the file names carry a prefix
    // in place of a folder of their own.
    const Case cases[] = {
        {"/data", "/home/u", "/data/hairwhip/settings.json", "/data/hairwhip/analytics.jsonl"},
        {"relative", "/home/u", "/home/u/.local/share/hairwhip/settings.json",
         "/home/u/.local/share/hairwhip/analytics.jsonl"},
        {"", "/home/u", "/home/u/.local/share/hairwhip/settings.json", "/home/u/.local/share/hairwhip/analytics.jsonl"},
        {nullptr, nullptr, "./hairwhip-settings.json", "./hairwhip-analytics.jsonl"},
        {nullptr, "", "./hairwhip-settings.json", "./hairwhip-analytics.jsonl"},
    };
    for (const Case& c : cases) {
        // Both guards end with the loop body, so each case starts from the real environment and
        // the last one leaves it restored.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(FileSettingsStore::DefaultPath(), fs::path(c.settings));
        EXPECT_EQ(LocalPublisherSdk::DefaultPath(), fs::path(c.analytics));
    }
}

}  // namespace

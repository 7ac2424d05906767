// Break bursts: pieces fly where a watched object was when it goes inactive, and only then.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/break_burst.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Changes the wall (or its parent) at set frames, from its own place in the frame's updates.
class WallChanger : public Behaviour {
    ENGINE_COMPONENT(WallChanger, Behaviour)
public:
    enum class Act { Move, MoveParent, Hide, Show, HideParent, ShowParent };
    struct Change {
        int frame;
        Act act;
    };
    // Must be set, and the wall must have a parent, before any change falls due: OnUpdate
    // dereferences both without a check, even for acts that touch only the wall.
    SceneObject* wall = nullptr;
    std::vector<Change> changes;
    // Counts this behaviour's own updates and goes up before the comparison, so the first update
    // is frame 1 and a change listed for frame 0 would not run.
    int frame = 0;
    void OnUpdate() override {
        ++frame;
        // The whole list is scanned on each update, so it needs no sorting by frame. Entries that
        // share a frame run in list order: {6, Move}, {6, Hide} moves the wall and then hides it.
        for (const Change& c : changes) {
            if (c.frame != frame) continue;
            Transform& parent = *wall->transform().parent();
            switch (c.act) {
                case Act::Move: wall->transform().Translate({0.5f, 0, 1}); break;
                case Act::MoveParent: parent.Translate({0, 0.25f, 2}); break;
                case Act::Hide: wall->SetActive(false); break;
                case Act::Show: wall->SetActive(true); break;
                case Act::HideParent: parent.sceneObject().SetActive(false); break;
                case Act::ShowParent: parent.sceneObject().SetActive(true); break;
            }
        }
    }
};
ENGINE_DEFINE_COMPONENT(WallChanger, "WallChanger")
void WallChanger::Reflect(TypeBuilder<WallChanger>&) {}

class BreakBurstTest : public ::testing::Test {
protected:
    void Build(bool p_wallActive) {
        world.CreateScene("S");
        wall = &world.CreateObject("Wall");
        wall->transform().SetPosition({1, 0, 22});
        wall->SetActive(p_wallActive);
        SceneObject& o = world.CreateObject("Wall Pieces");
        // Kept inactive while the components are added and set up, so the watched wall, effect and
        // offset are all in place when the object goes active.
        o.SetActive(false);
        pieces = o.AddComponent<ParticleEffect>();
        // With no play on awake, isPlaying can only turn true through the burst. With a zero
        // emission rate, the alive count comes from burstCount alone.
        pieces->playOnAwake = false;
        pieces->burstCount = 12;
        pieces->emissionRate = 0.0f;
        pieces->squares = true;
        burst = o.AddComponent<BreakBurst>();
        burst->watched = wall;
        burst->effect = pieces;
        burst->offset = {0, 1, 0};
        o.SetActive(true);
    }
    World world;
    // These three stay null until Build runs, so each test calls it first. The world owns what
    // they point to.
    SceneObject* wall = nullptr;
    ParticleEffect* pieces = nullptr;
    BreakBurst* burst = nullptr;
};

}  // namespace

TEST_F(BreakBurstTest, PiecesFlyFromWhereTheWallStoodWhenItVanishes) {
    Build(true);
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(pieces->isPlaying());
    // Moves the wall away from its place in Build and gives the burst one frame to see it there.
    // The pieces must then appear at (0, 0, 22) plus the offset (0, 1, 0), not at the starting x
    // of 1.
    wall->transform().SetPosition({0, 0, 22});
    world.Step(1.0f / 60.0f);
    wall->SetActive(false);
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(burst->played());
    EXPECT_TRUE(pieces->isPlaying());
    EXPECT_EQ(pieces->transform().position(), Vector3(0, 1, 22));
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(pieces->aliveCount(), 12);
}

TEST_F(BreakBurstTest, AWallThatWasNeverShownSetsOffNothing) {
    Build(false);
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60.0f);
    EXPECT_FALSE(burst->played());
    EXPECT_FALSE(pieces->isPlaying());
}

namespace {

struct BurstFrame {
    bool played, playing, resting;
    Vector3 at;
    int alive;
    // Leaves out resting, because the two runs being compared are meant to differ in it.
    bool operator==(const BurstFrame& o) const {
        return played == o.played && playing == o.playing && at == o.at && alive == o.alive;
    }
};

// The wall and its parent changed by one behaviour updated before the burst and one after it.
std::vector<BurstFrame> PlayChanges(bool p_mayRest, const std::vector<WallChanger::Change>& p_before,
                                    const std::vector<WallChanger::Change>& p_after) {
    World world;
    world.CreateScene("S");
    SceneObject& row = world.CreateObject("Row");
    SceneObject& wall = world.CreateObject("Wall");
    wall.transform().SetParent(&row.transform());
    wall.transform().SetPosition({1, 0, 22});
    // Creation order matters here: Before, then the burst's object, then After. It is what puts
    // one changer on each side of the burst in the frame's updates.
    auto* before = world.CreateObject("Before").AddComponent<WallChanger>();
    before->wall = &wall;
    before->changes = p_before;
    SceneObject& o = world.CreateObject("Wall Pieces");
    o.SetActive(false);
    auto* pieces = o.AddComponent<ParticleEffect>();
    pieces->playOnAwake = false;
    pieces->burstCount = 5;
    pieces->emissionRate = 0.0f;
    auto* burst = o.AddComponent<BreakBurst>();
    burst->watched = &wall;
    burst->effect = pieces;
    burst->mayRest = p_mayRest;
    o.SetActive(true);
    auto* after = world.CreateObject("After").AddComponent<WallChanger>();
    after->wall = &wall;
    after->changes = p_after;
    std::vector<BurstFrame> frames;
    for (int i = 0; i < 40; ++i) {
        world.Step(1.0f / 60.0f);
        // Sampled once the whole step is over, so index i holds frame i + 1: a change at frame 5
        // can show from index 4 on.
        frames.push_back({burst->played(), pieces->isPlaying(), burst->resting(), pieces->transform().position(),
                          pieces->aliveCount()});
    }
    return frames;
}

}  // namespace

// Resting between changes, the burst plays at the same frame and place as one that looks every
// frame, whichever behaviour changes the wall, before or after it in the frame's updates.
TEST(BreakBurstRest, PlaysAtTheFrameAndPlaceOfABurstThatLooksEveryFrame) {
    using A = WallChanger::Act;
    struct Case {
        const char* name;
        std::vector<WallChanger::Change> before, after;
    };
    // The numbers are update counts of the changers. In "moved after, hidden before", the wall
    // moves after the burst's update in frame 7 and is hidden before its update in frame 8, so the
    // burst gets no update with the wall visible at its new place.
    const Case cases[] = {
        {"hidden before its update", {{5, A::Hide}}, {}},
        {"hidden after its update", {}, {{5, A::Hide}}},
        {"moved, then hidden", {{3, A::Move}}, {{9, A::Hide}}},
        {"moved and hidden in one frame", {{6, A::Move}, {6, A::Hide}}, {}},
        {"moved after, hidden before", {{8, A::Hide}}, {{7, A::Move}}},
        {"parent moved, then parent hidden", {{4, A::MoveParent}}, {{10, A::HideParent}}},
        {"hidden and shown in one frame", {{5, A::Hide}}, {{5, A::Show}}},
        {"hidden, shown, moved, hidden again", {{5, A::Hide}, {12, A::Show}, {20, A::Hide}}, {{15, A::MoveParent}}},
        {"parent hidden and shown, wall hidden", {{5, A::HideParent}, {9, A::ShowParent}}, {{14, A::Hide}}},
    };
    for (const Case& c : cases) {
        const auto looking = PlayChanges(false, c.before, c.after);
        const auto resting = PlayChanges(true, c.before, c.after);
        ASSERT_EQ(resting.size(), looking.size());
        int rested = 0;
        for (std::size_t i = 0; i < looking.size(); ++i) {
            EXPECT_EQ(resting[i], looking[i]) << c.name << ", frame " << i;
            // Keeps the reference run honest: if it rested too, equal frames would prove nothing
            // about resting.
            EXPECT_FALSE(looking[i].resting);
            rested += resting[i].resting ? 1 : 0;
        }
        // Without this, two runs in which neither burst ever played would also agree.
        EXPECT_TRUE(looking.back().played) << c.name;
        // Of 40 frames at least 31 must be resting, which leaves at most 9 for noticing changes
        // and playing.
        EXPECT_GT(rested, 30) << c.name;  // it did rest most frames
    }
}

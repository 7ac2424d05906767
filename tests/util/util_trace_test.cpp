// Trace lines tagged "#<class># <name>: " for components and scene objects.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "util/util.h"

using engine::LogLevel;

namespace {

// Registered under a name equal to the C++ class name, which gives the plain form of the tag.
class PlayerMovement : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerMovement, engine::Behaviour)
};
ENGINE_DEFINE_COMPONENT(PlayerMovement, "PlayerMovement")
void PlayerMovement::Reflect(engine::TypeBuilder<PlayerMovement>&) {}

// The registered name has a dotted prefix that the C++ class name lacks, so the expected tags show
// that the registered string is what gets printed.
class HairCutter : public engine::Behaviour {
    ENGINE_COMPONENT(HairCutter, engine::Behaviour)
};
ENGINE_DEFINE_COMPONENT(HairCutter, "Runner.Hair.HairCutter")
void HairCutter::Reflect(engine::TypeBuilder<HairCutter>&) {}

}  // namespace

TEST(UtilTrace, WritesTheClassAndNameTagAtEachLevelWithTheObjectAsContext) {
    engine::World world;
    world.CreateScene("S");
    engine::SceneObject& player = world.CreateObject("Player");
    const auto& movement = *player.AddComponent<PlayerMovement>();
    engine::SceneObject& scissors = world.CreateObject("Scissors");
    const auto& cutter = *scissors.AddComponent<HairCutter>();
    // A base reference to the same cutter, to show that the tag comes from the object's runtime
    // class.
    const engine::Component& asBase = cutter;
    const auto& box = *scissors.AddComponent<engine::BoxCollider>();

    // Created after the scene is set up and just before the traces, since the records are matched
    // by position and count.
    engine::LogCapture log;
    Util::TraceLog(movement, "ready");
    Util::TraceWarning(cutter, "blunt");
    Util::TraceError(asBase, "jammed");  // the object's own class, whatever the static type
    Util::TraceLog(player, "spawned");
    Util::TraceLog(box, "");

    // One row per trace call above, in call order. The context is compared as the name of the
    // owning scene object, also when a component was passed.
    struct Expected {
        LogLevel level;
        const char* message;
        const char* context;
    };
    // The empty message of the last row still leaves the complete tag, including the space after
    // the colon.
    const Expected expected[] = {
        {LogLevel::Info, "#PlayerMovement# Player: ready", "Player"},
        {LogLevel::Warning, "#Runner.Hair.HairCutter# Scissors: blunt", "Scissors"},
        {LogLevel::Error, "#Runner.Hair.HairCutter# Scissors: jammed", "Scissors"},
        {LogLevel::Info, "#SceneObject# Player: spawned", "Player"},
        {LogLevel::Info, "#engine.BoxCollider# Scissors: ", "Scissors"},
    };
    // Must be an ASSERT: with fewer records than rows, the loop below would index past the end.
    ASSERT_EQ(log.records().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(log.records()[i].level, expected[i].level) << i;
        EXPECT_EQ(log.records()[i].message, expected[i].message);
        EXPECT_EQ(log.records()[i].context, expected[i].context);
    }
}

// Layer names and masks.
#include <gtest/gtest.h>

#include "engine/physics/layers.h"
#include "engine/services/log.h"

using namespace engine;

namespace {
class PhysicsLayers : public ::testing::Test {
protected:
    ~PhysicsLayers() override { Layers::ResetToDefaults(); }
};
}  // namespace

TEST_F(PhysicsLayers, DefaultsAndGameNamesMapBothWays) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::LayerToName(4), "Water");
    EXPECT_EQ(Layers::NameToLayer("Enemy"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);  // unnamed layers are not found by an empty name
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(32), "");

    ASSERT_TRUE(Layers::SetName(9, "Enemy"));
    ASSERT_TRUE(Layers::SetName(10, "Breakable"));
    EXPECT_EQ(Layers::NameToLayer("Enemy"), 9);
    EXPECT_EQ(Layers::Mask("Enemy", "Breakable"), (1u << 9) | (1u << 10));
    EXPECT_EQ(Layers::Mask(std::string("Default")), 1u);
    EXPECT_TRUE(Layers::InMask(9, Layers::Mask("Enemy")));
    EXPECT_FALSE(Layers::InMask(10, Layers::Mask("Enemy")));
    EXPECT_FALSE(Layers::InMask(-1, kAllLayers));
    EXPECT_FALSE(Layers::InMask(40, kAllLayers));
}

TEST_F(PhysicsLayers, BadNamesAreReportedAndChangeNothing) {
    LogCapture log;
    Layers::SetName(9, "Enemy");
    EXPECT_FALSE(Layers::SetName(10, "Enemy"));  // taken
    EXPECT_TRUE(log.Contains("layer 9 already has that name"));
    EXPECT_EQ(Layers::LayerToName(10), "");
    EXPECT_FALSE(Layers::SetName(32, "Far"));
    EXPECT_TRUE(log.Contains("numbered 0 to 31"));
    EXPECT_EQ(Layers::NameToLayer("Far"), -1);
    // An unknown name leaves the others in the mask.
    EXPECT_EQ(Layers::Mask("Enemy", "Ghost"), 1u << 9);
    EXPECT_TRUE(log.Contains("Layer \"Ghost\" is not defined"));
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    // Renaming a layer to its own name is fine; an empty name clears it.
    EXPECT_TRUE(Layers::SetName(9, "Enemy"));
    EXPECT_TRUE(Layers::SetName(9, ""));
    EXPECT_EQ(Layers::NameToLayer("Enemy"), -1);
}

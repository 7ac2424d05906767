// Hair and hat pickups: the colour a hair pickup carries and shows, and what every pickup does
// when it is taken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/random.h"
#include "level/hair_collectible.h"
#include "level/hat_collectible.h"
#include "level_fixture.h"

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Builds pickups in the fixture's world and judges them by what can be observed outside them:
// their material's colours, the random generator's state, the log and the shown effects. A pickup
// takes its colour when it becomes active, so the palette tests fill settings->HairColors before
// calling MakeHair. NextDraws foretells the palette indices and ExpectShows then checks the
// result, both as the pickup reports it and as its renderer shows it. The last test takes pickups
// through their common base and follows the effect pools over several frames.
const HairColor kRed{{1, 0, 0, 1}, {0.5f, 0, 0, 1}};
const HairColor kGreen{{0, 1, 0, 1}, {0, 0.5f, 0, 1}};
const HairColor kBlue{{0, 0, 1, 1}, {0, 0, 0.5f, 1}};
// Differs from each palette colour above, so a kept level colour can be told from a drawn one.
const HairColor kLevelPink{{1, 0.4f, 0.7f, 1}, {0.2f, 0.1f, 0.1f, 1}};

class CollectibleTest : public level_test::LevelTest {
protected:
    CollectibleTest() { shared = std::make_shared<engine::Material>("Hair Pickup"); }

    // A hair pickup whose renderer sits on a child, as the pickup models have it. Built inactive
    // so that its fields are set before it first becomes active, like a loaded scene.
    HairCollectible& MakeHair(bool p_randomize, const HairColor& p_levelColor = kLevelPink, Vector3 p_at = {}) {
        SceneObject& pickup = world.CreateObject("Hair Pickup");
        pickup.SetActive(false);
        pickup.transform().SetPosition(p_at);
        auto* renderer = world.CreateObject("Model", &pickup.transform()).AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(shared);
        auto* hair = pickup.AddComponent<HairCollectible>();
        SetFields(*hair, {{"m_randomizeHairColor", p_randomize},
                          {"m_hairColor",
                           {{"MainColor", Rgba(p_levelColor.MainColor)},
                            {"EmissionColor", Rgba(p_levelColor.EmissionColor)}}}});
        pickup.SetActive(true);
        return *hair;
    }

    static nlohmann::json Rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

    // Goes through the renderer's material() rather than the shared handle, so it sees this
    // pickup's own colour. The renderer is dereferenced unchecked, so one must exist below the
    // pickup.
    static engine::Material& ShownOn(HairCollectible& p_hair) {
        return *p_hair.GetComponentInChildren<engine::MeshRenderer>()->material();
    }

    static void ExpectShows(HairCollectible& p_hair, const HairColor& p_color) {
        EXPECT_EQ(p_hair.HairColor(), p_color);
        EXPECT_EQ(ShownOn(p_hair).GetColor("_BaseColor"), p_color.MainColor);
        EXPECT_EQ(ShownOn(p_hair).GetColor("_EmissionColor"), p_color.EmissionColor);
    }

    // The next palette indices the game's generator will draw, without drawing them.
    static std::vector<int> NextDraws(int p_count, int p_paletteSize) {
        // Putting the state back makes the next pickup draw these same numbers. That holds only
        // while nothing else uses the generator in between.
        const engine::RandomState before = engine::Random::GetState();
        std::vector<int> draws;
        for (int i = 0; i < p_count; ++i) draws.push_back(engine::Random::Range(0, p_paletteSize));
        engine::Random::SetState(before);
        return draws;
    }

    std::shared_ptr<engine::Material> shared;
};

}  // namespace

TEST_F(CollectibleTest, ARandomisedPickupShowsThePaletteEntryItDrewOnEveryActivation) {
    settings->HairColors = {kRed, kGreen, kBlue};
    // Must come before MakeHair, whose activation uses up the first draw. Six draws cover that
    // activation and five more.
    const std::vector<int> draws = NextDraws(6, 3);
    HairCollectible& hair = MakeHair(true);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        // MakeHair has already activated the pickup for draws[0]; each later entry needs one
        // switch off and on.
        if (i > 0) {
            hair.sceneObject().SetActive(false);
            hair.sceneObject().SetActive(true);
        }
        ExpectShows(hair, settings->HairColors[static_cast<std::size_t>(draws[i])]);
    }
    // The shared material is untouched: the colour is the pickup's alone.
    EXPECT_FALSE(shared->HasProperty("_EmissionColor"));
}

TEST_F(CollectibleTest, APickupThatDoesNotRandomiseKeepsItsLevelColourAndDrawsNothing) {
    settings->HairColors = {kRed, kGreen, kBlue};
    const engine::RandomState before = engine::Random::GetState();
    HairCollectible& hair = MakeHair(false);
    ExpectShows(hair, kLevelPink);
    // Comparing the whole state also catches a draw whose result was thrown away.
    EXPECT_EQ(engine::Random::GetState(), before);
}

TEST_F(CollectibleTest, WithAOneColourPaletteEveryPickupShowsThatColour) {
    settings->HairColors = {kGreen};
    // Green is not the level colour MakeHair sets by default, so a pickup that ignored the palette
    // would fail here.
    for (int i = 0; i < 4; ++i) ExpectShows(MakeHair(true), kGreen);
}

TEST_F(CollectibleTest, AnEmptyPaletteKeepsTheLevelColoursAndWarnsOnce) {
    HairCollectible& first = MakeHair(true, kLevelPink);
    HairCollectible& second = MakeHair(true, kBlue);
    // This is the third activation with an empty palette, after one for each pickup. A single
    // warning in total shows that it is limited across pickups, not per pickup or per activation.
    first.sceneObject().SetActive(false);
    first.sceneObject().SetActive(true);
    ExpectShows(first, kLevelPink);
    ExpectShows(second, kBlue);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("HairColors is empty"));
}

TEST_F(CollectibleTest, ATakenPickupSparklesOnceAtItsPlaceAndIsGoneInTheSameFrame) {
    settings->HairColors = {kRed};
    HairCollectible& hair = MakeHair(true, kLevelPink, {1, 0.5f, 12});
    SceneObject& hatObject = world.CreateObject("Hat Pickup");
    hatObject.transform().SetPosition({-2, 0.5f, 20});
    auto* hat = hatObject.AddComponent<HatCollectible>();
    Frames(1);

    struct Case {
        const char* kind;
        Collectible* pickup;
        Vector3 at;
    };
    for (const Case& c : {Case{"hair", &hair, {1, 0.5f, 12}}, Case{"hat", hat, {-2, 0.5f, 20}}}) {
        SCOPED_TRACE(c.kind);
        // The hair's sparkle may still be showing when the hat is taken, so the check is for
        // exactly one more than before.
        const std::size_t before = ShownEffects(1).size();
        c.pickup->OnPickUp();
        const std::vector<Vector3> sparkles = ShownEffects(1);
        ASSERT_EQ(sparkles.size(), before + 1);
        level_test::ExpectNear(sparkles.back(), c.at);
        // No frame runs between OnPickUp and this check, so the object has to be switched off
        // within the call itself.
        EXPECT_FALSE(c.pickup->sceneObject().activeSelf());
    }
    Frames(30);
    EXPECT_FALSE(hair.sceneObject().activeSelf());  // nothing brings a pickup back
    EXPECT_FALSE(hatObject.activeSelf());
    // Pool 1 is left out because the sparkles come from it.
    for (int pool : {0, 2, 3, 4, 5}) EXPECT_TRUE(ShownEffects(pool).empty());
}

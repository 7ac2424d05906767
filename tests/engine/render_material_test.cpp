// Materials and a renderer's own material instance.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"

using namespace engine;

// Exercises Material by itself, then the private copy that a MeshRenderer makes of its shared
// material. The fixture gives renderers a and b the same material, so a change made through a's
// copy can be seen not to reach b. Calling material() creates the copy, so the order of calls
// matters: drawnMaterial() gives the shared material before that and the copy afterwards, until a
// new shared material is set.
TEST(Material, UnknownPropertiesReadAsZeroAndClear) {
    Material m("Hair");
    EXPECT_FALSE(m.HasProperty("_FillAmount"));
    EXPECT_EQ(m.GetFloat("_FillAmount"), 0.0f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::clear());

    m.SetFloat("_FillAmount", 2.0f);
    m.SetFloat("_FillAmount", 4.0f);
    m.SetColor("_EmissionColor", Color::red());
    m.SetColor(Color::blue());
    EXPECT_EQ(m.GetFloat("_FillAmount"), 4.0f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::red());
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::blue());  // the main colour
    // The second SetFloat replaced the value under the same name, and colours are not counted
    // among the floats.
    EXPECT_EQ(m.floats().size(), 1u);
    EXPECT_TRUE(m.HasProperty("_BaseColor"));
    // A float and a colour of different names do not see each other.
    EXPECT_EQ(m.GetColor("_FillAmount"), Color::clear());
}

TEST(Material, EveryChangeMovesTheVersion) {
    Material m;
    const auto v0 = m.version();
    m.SetFloat("_FillAmount", 1.0f);
    const auto v1 = m.version();
    m.SetColor(Color::white());
    // Only the direction is checked: a float write and a colour write each raise the number, by
    // whatever step.
    EXPECT_LT(v0, v1);
    EXPECT_LT(v1, m.version());
}

class MaterialInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.CreateScene("S");
        shared->SetAssetPath("materials/hair.json");
        shared->SetColor(Color::white());
        a = world.CreateObject("A").AddComponent<MeshRenderer>();
        b = world.CreateObject("B").AddComponent<MeshRenderer>();
        a->SetSharedMaterial(shared);
        b->SetSharedMaterial(shared);
    }
    World world;
    // The second argument is the name from which the instance's name is built.
    std::shared_ptr<Material> shared = std::make_shared<Material>("Hair", "HairMat");
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

TEST_F(MaterialInstanceTest, InstanceIsMadeOnFirstUseAndKept) {
    // Asked before the first material() call, which would itself make the instance.
    EXPECT_FALSE(a->hasMaterialInstance());
    EXPECT_EQ(a->drawnMaterial(), shared.get());
    std::shared_ptr<Material> own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);
    EXPECT_EQ(a->drawnMaterial(), own.get());
    EXPECT_EQ(own->GetColor("_BaseColor"), Color::white());  // copied from the shared one
    EXPECT_EQ(own->name(), "HairMat (Instance)");
    // The path set in SetUp is not carried over to the copy.
    EXPECT_TRUE(own->assetPath().empty());
}

TEST_F(MaterialInstanceTest, InstanceAndSharedMaterialChangeIndependently) {
    a->material()->SetColor("_BaseColor", Color::red());
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(b->drawnMaterial()->color(), Color::white());

    shared->SetFloat("_FillAmount", 5.0f);  // the strands' material changes every user but a's copy
    EXPECT_EQ(b->drawnMaterial()->GetFloat("_FillAmount"), 5.0f);
    // The copy was made at the top of the test, before the shared material got its 5, so the
    // property is still unknown to it.
    EXPECT_EQ(a->material()->GetFloat("_FillAmount"), 0.0f);
    EXPECT_EQ(a->sharedMaterial(), shared);
}

TEST_F(MaterialInstanceTest, SettingASharedMaterialDropsTheInstance) {
    a->material()->SetColor(Color::red());
    auto other = std::make_shared<Material>("Other");
    a->SetSharedMaterial(other);
    EXPECT_FALSE(a->hasMaterialInstance());
    EXPECT_EQ(a->drawnMaterial(), other.get());
}

TEST_F(MaterialInstanceTest, ACopiedObjectSharesTheMaterialButNotTheInstance) {
    a->material()->SetColor(Color::red());
    SceneObject& copy = world.Instantiate(a->sceneObject());
    auto* c = copy.GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), shared);
    EXPECT_FALSE(c->hasMaterialInstance());
    // The red went into a's own copy. This call makes a new instance from the shared material,
    // which is still white.
    EXPECT_EQ(c->material()->color(), Color::white());
}

TEST(MeshRenderer, WithoutAMaterialTheInstanceIsPlainWhite) {
    World world;
    world.CreateScene("S");
    auto* r = world.CreateObject("R").AddComponent<MeshRenderer>();
    // Has to come before material(), which makes an instance even when there is no shared material
    // to copy.
    EXPECT_EQ(r->drawnMaterial(), nullptr);
    EXPECT_EQ(r->material()->color(), Color::white());
}

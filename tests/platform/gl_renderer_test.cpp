// The GL renderer drawing worlds into a 256 x 256 headless frame: what shows where, in what
// colour, and what hides what.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/render/blob_shadow.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/rope_strand.h"
#include "engine/services/log.h"
#include "tests/platform/gl_fixture.h"

using namespace engine;
using gl_test::GlFixture;
using gl_test::Rgb;

namespace {

// The sample points in these tests follow from the camera's view: one unit at distance z covers
// about 222 / z pixels, so 74 at z = 3 and 55 at z = 4, measured from the centre at (128, 128).
// Changing the camera's default field of view or kSize moves them all.
class GlRendererTest : public GlFixture {};

// Red is judged loosely, from 121 up, because the red meshes are shaded by the light. Green has to
// pass 200, since it is used for images, lines, particles and emission, which are expected at
// nearly full strength.
bool IsRed(Rgb p) { return p.r > 120 && p.g < 40 && p.b < 40; }
bool IsGreen(Rgb p) { return p.g > 200 && p.r < 40 && p.b < 40; }

}  // namespace

// The cube's front face is at z = 2.5 and reaches about 44 pixels from the centre, so two opposite
// corners of the frame must still show the clear colour.
TEST_F(GlRendererTest, RedCubeInFrontOfTheCameraFillsTheCentreOverTheClearColour) {
    AddCamera();
    AddMesh("Cube", PrimitiveMesh::Cube, {0, 0, 3}, Color::red());
    Render();
    EXPECT_TRUE(IsRed(Pixel(128, 128))) << Pixel(128, 128);
    EXPECT_TRUE(Near(Pixel(1, 1), kClear)) << Pixel(1, 1);
    EXPECT_TRUE(Near(Pixel(254, 254), kClear)) << Pixel(254, 254);
    EXPECT_TRUE(renderer.lastFrame().camera);
    EXPECT_EQ(renderer.lastFrame().meshes, 1);
}

TEST_F(GlRendererTest, FaceTurnedTowardsTheSunIsBrighterThanOneTurnedAway) {
    // Turned 45 degrees: its old front shows on the left, its old right side on the right; the
    // sun comes from behind the camera and to the right.
    AddCamera();
    AddMesh("Cube", PrimitiveMesh::Cube, {0, 0, 3}, Color::white())
        .transform()
        .SetRotation(Quaternion::Euler(0, 45, 0));
    Render();
    // The turned cube has a vertical edge at the centre column, so ten pixels to each side lands
    // on a different face.
    const Rgb left = Pixel(118, 128), right = Pixel(138, 128);
    EXPECT_GT(right.r, left.r + 30) << right << " vs " << left;
    EXPECT_GT(left.r, 90) << left;  // the ambient share still lights the side away from the sun
}

TEST_F(GlRendererTest, NearerMeshHidesFartherOneWhateverTheOrderTheyDraw) {
    AddCamera();
    // The near sphere is created first, so painting in creation order without a depth test would
    // leave the far cube's red at the centre.
    AddMesh("Near", PrimitiveMesh::Sphere, {0, 0, 3}, Color::blue());
    AddMesh("Far", PrimitiveMesh::Cube, {0, 0, 6}, Color::red(), {4, 4, 1});
    Render();
    const Rgb centre = Pixel(128, 128);
    EXPECT_GT(centre.b, 120) << centre;
    EXPECT_LT(centre.r, 40) << centre;
    // The far cube's front face, 4 units wide at z = 5.5, reaches about 80 pixels from the centre
    // and the sphere about 37, so a point 72 pixels up is on the cube alone.
    EXPECT_TRUE(IsRed(Pixel(128, 200))) << Pixel(128, 200);  // the far cube around the sphere
}

TEST_F(GlRendererTest, MirroredCubeShowsTheSameFrontFaceAsAnUnmirroredOne) {
    // A negative scale flips the winding; drawn wrongly we would see the cube's unlit inside.
    AddCamera();
    MeshRenderer& cube = AddMesh("Cube", PrimitiveMesh::Cube, {0, 0, 3}, Color::red());
    Render();
    const Rgb plain = Pixel(128, 128);
    // The cube is symmetric, so mirroring it in x must not change the picture. Any difference
    // between the two frames comes from how the flipped winding is handled.
    cube.transform().SetLocalScale({-1, 1, 1});
    Render();
    const Rgb mirrored = Pixel(128, 128);
    EXPECT_NEAR(mirrored.r, plain.r, 3) << mirrored << " vs " << plain;
}

TEST_F(GlRendererTest, SeeThroughMaterialBlendsWithWhatIsBehind) {
    AddCamera();
    // Scaled to 3 units at z = 2, the quad covers the whole view, and the 0.5 in its colour is the
    // alpha under test.
    MeshRenderer& quad = AddMesh("Glass", PrimitiveMesh::Quad, {0, 0, 2}, Color(1, 1, 1, 0.5f), {3, 3, 1});
    quad.material()->SetColor("_EmissionColor", Color(1, 1, 1, 1));  // full white, whatever the light
    Render();
    const Rgb p = Pixel(128, 128);
    // Half of white plus half of the clear colour: red 0.1 * 255 is about 26, giving 140, and blue
    // 0.3 * 255 is about 77, giving 166.
    EXPECT_NEAR(p.r, (255 + 26) / 2, 4) << p;
    EXPECT_NEAR(p.b, (255 + 77) / 2, 4) << p;
}

TEST_F(GlRendererTest, EmissionAddsToTheLitColour) {
    AddCamera();
    // A black base reflects no light, so the green that is read back can come from the emission
    // alone.
    MeshRenderer& cube = AddMesh("Cube", PrimitiveMesh::Cube, {0, 0, 3}, Color::black());
    cube.material()->SetColor("_EmissionColor", Color::green());
    Render();
    EXPECT_TRUE(IsGreen(Pixel(128, 128))) << Pixel(128, 128);
}

TEST_F(GlRendererTest, MeshWithoutAMaterialDrawsWhite) {
    AddCamera();
    SceneObject& o = world.CreateObject("Bare");
    o.transform().SetPosition({0, 0, 3});
    // Neither a mesh nor a material is set, so the component's defaults decide the shape. The
    // channels must be exactly equal, while the brightness is left loose because the surface is
    // still lit.
    o.AddComponent<MeshRenderer>();
    Render();
    const Rgb p = Pixel(128, 128);
    EXPECT_GT(p.r, 120);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
}

// A cylinder 2 high at z = 4 spans about 55 pixels above and below the centre; its root is at
// the top.
TEST_F(GlRendererTest, HairShowsTheShareOfItsStrandThatItsFillAmountSays) {
    AddCamera();
    MeshRenderer& strand = AddMesh("Strand", PrimitiveMesh::Cylinder, {0, 0, 4}, Color::red());
    strand.material()->SetShader("Hair");
    struct Case {
        float fill;
        bool nearRoot, nearTip;
    };
    // A fill of 20 is the whole strand, so 10 ends it halfway, near row 128. The root sample at
    // row 168 is then still covered and the tip sample at row 98 is not. Values below 0 act as 0,
    // and values above 20 act as 20.
    const Case cases[] = {{0.0f, false, false},
                          {-1.0f, false, false},
                          {10.0f, true, false},
                          {20.0f, true, true},
                          {100.0f, true, true}};
    for (const Case& c : cases) {
        // The material is changed in place between frames, so the renderer has to read the fill
        // again for every frame rather than keep the first value.
        strand.material()->SetFloat("_FillAmount", c.fill);
        Render();
        const Rgb root = Pixel(128, 128 + 40), tip = Pixel(128, 128 - 30);
        EXPECT_EQ(IsRed(root), c.nearRoot) << "fill " << c.fill << " root " << root;
        EXPECT_EQ(IsRed(tip), c.nearTip) << "fill " << c.fill << " tip " << tip;
        // Hair with nothing to show must be left out of the mesh count altogether, not drawn with
        // all its pixels dropped.
        EXPECT_EQ(renderer.lastFrame().meshes, c.fill > 0.0f ? 1 : 0) << "fill " << c.fill;
    }
}

TEST_F(GlRendererTest, LineDrawsAsARibbonOfItsWidthFacingTheCamera) {
    AddCamera();
    auto* line = world.CreateObject("Line").AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {-1, 0, 3});
    line->SetPosition(1, {0, 0, 3});
    line->SetPosition(2, {1, 0.5f, 3});
    line->width = 0.2f;  // about 15 pixels at this distance
    line->color = Color::green();
    Render();
    // Column 100 is about 0.38 units left of the centre, on the level first segment. The ribbon
    // reaches some 7 rows to either side of row 128, so row 133 is inside it and row 150 well
    // outside.
    EXPECT_TRUE(IsGreen(Pixel(100, 128))) << Pixel(100, 128);
    EXPECT_TRUE(IsGreen(Pixel(100, 133))) << Pixel(100, 133);
    EXPECT_TRUE(Near(Pixel(100, 150), kClear)) << Pixel(100, 150);
    // Three points make two segments, as each segment joins a point to the next.
    EXPECT_EQ(renderer.lastFrame().lineSegments, 2);
}

TEST_F(GlRendererTest, RopeStrandHangsAsALineBelowItsAnchor) {
    AddCamera();
    SceneObject& o = world.CreateObject("Rope");
    o.transform().SetPosition({0, 0.5f, 3});
    auto* rope = o.AddComponent<RopeStrand>();
    rope->segmentCount = 5;
    rope->segmentLength = 0.2f;
    // The points have to be laid out again after the count and length change. Five segments of 0.2
    // then hang 1 unit down from y = 0.5, from about row 165 to row 91, which takes the rope
    // through the centre.
    rope->ResetPoints();
    Render();
    EXPECT_FALSE(Near(Pixel(128, 128), kClear, 20)) << Pixel(128, 128);
    EXPECT_TRUE(Near(Pixel(128, 200), kClear)) << Pixel(128, 200);  // nothing above the anchor
    // This rope has no hair material, so its five segments are counted as line segments.
    EXPECT_EQ(renderer.lastFrame().lineSegments, 5);
}

TEST_F(GlRendererTest, ParticlesDrawAsRoundDiscsFacingTheCamera) {
    AddCamera();
    SceneObject& o = world.CreateObject("Sparks");
    o.transform().SetPosition({0, 0, 3});
    auto* sparks = o.AddComponent<ParticleEffect>();
    // Stopping and clearing first removes whatever the effect has begun with its default settings,
    // so that Play starts from the values set below and the burst of one is the only particle.
    sparks->Stop();
    sparks->Clear();
    sparks->startSpeed = 0.0f;
    sparks->startLifetime = 10.0f;
    sparks->startSize = 1.0f;  // about 74 pixels across
    sparks->emissionRate = 0.0f;
    sparks->burstCount = 1;
    sparks->startColor = Color::green();
    sparks->Play();
    Render();
    EXPECT_EQ(renderer.lastFrame().particles, 1);
    EXPECT_TRUE(IsGreen(Pixel(128, 128))) << Pixel(128, 128);
    // The disc's radius is about 37 pixels. A point 33 across and 33 up is inside the quad around
    // it but about 47 from the centre, so it shows whether the corners are cut away.
    EXPECT_TRUE(Near(Pixel(128 + 33, 128 + 33), kClear)) << Pixel(161, 161);  // the quad's corner stays clear
}

TEST_F(GlRendererTest, WithoutACameraTheFrameIsSkyWithTheScreensOnTop) {
    AddMesh("Cube", PrimitiveMesh::Cube, {0, 0, 3}, Color::red());
    Render();
    EXPECT_FALSE(renderer.lastFrame().camera);
    // The cube is in the world but has no camera to be seen through, so it must be neither drawn
    // nor counted.
    EXPECT_EQ(renderer.lastFrame().meshes, 0);
    EXPECT_TRUE(Near(Pixel(128, 128), renderer.def().skyColor)) << Pixel(128, 128);
}

TEST_F(GlRendererTest, ImageOverTheLowerHalfDrawsOnTopOfTheScene) {
    AddCamera();
    AddMesh("Cube", PrimitiveMesh::Cube, {0, 0, 3}, Color::red());
    SceneObject& canvas = AddCanvas();
    // The panel ends at row 128 while the cube covers roughly rows 84 to 172. Row 100 therefore
    // tests the image over the cube, and row 150 the part of the cube that stays uncovered.
    AddRect(canvas, "Panel", {0, 0}, {1, 0.5f}).AddComponent<Image>()->color = Color::green();
    Render();
    EXPECT_TRUE(IsGreen(Pixel(128, 100))) << Pixel(128, 100);  // over the cube
    EXPECT_TRUE(IsGreen(Pixel(2, 2))) << Pixel(2, 2);
    EXPECT_TRUE(IsRed(Pixel(128, 150))) << Pixel(128, 150);
    EXPECT_TRUE(Near(Pixel(2, 253), kClear)) << Pixel(2, 253);
    EXPECT_EQ(renderer.lastFrame().uiQuads, 1);
}

// There is no camera here: images are laid out in screen pixels and draw without one.
TEST_F(GlRendererTest, ImagesTakeTheirCanvasGroupAlphaAndLaterOnesDrawOnTop) {
    SceneObject& canvas = AddCanvas();
    AddRect(canvas, "Back", {0, 0}, {1, 1}).AddComponent<Image>()->color = Color::red();
    SceneObject& front = AddRect(canvas, "Front", {0, 0}, {0.5f, 1});
    front.AddComponent<Image>()->color = Color::green();
    // The image itself stays opaque, so the half blend must come from the group: green at 0.5 over
    // red gives about 128 in both channels.
    front.AddComponent<CanvasGroup>()->alpha = 0.5f;
    Render();
    const Rgb mixed = Pixel(64, 128);
    EXPECT_NEAR(mixed.r, 128, 3) << mixed;
    EXPECT_NEAR(mixed.g, 128, 3) << mixed;
    // The front image ends at column 128, so column 200 still shows the back one unmixed.
    EXPECT_TRUE(IsRed(Pixel(200, 128))) << Pixel(200, 128);
}

TEST_F(GlRendererTest, FilledImageShowsTheLeftShareOfItsRect) {
    SceneObject& canvas = AddCanvas();
    auto* bar = AddRect(canvas, "Bar", {0, 0}, {1, 1}).AddComponent<Image>();
    bar->color = Color::green();
    bar->type = Image::Type::Filled;
    struct Case {
        float fill;
        bool left, right;
    };
    // The cut for a fill of 0.5 is at column 128, between the two samples at 100 and 156. A fill
    // of 2 must act as 1.
    for (const Case& c :
         {Case{0.5f, true, false}, Case{0.0f, false, false}, Case{1.0f, true, true}, Case{2.0f, true, true}}) {
        bar->fillAmount = c.fill;
        Render();
        EXPECT_EQ(IsGreen(Pixel(100, 128)), c.left) << "fill " << c.fill;
        EXPECT_EQ(IsGreen(Pixel(156, 128)), c.right) << "fill " << c.fill;
    }
    bar->type = Image::Type::Simple;  // fillAmount is for Filled images only
    bar->fillAmount = 0.5f;
    Render();
    EXPECT_TRUE(IsGreen(Pixel(156, 128)));
}

TEST_F(GlRendererTest, ScreenPixelsStretchToALargerTarget) {
    // The game lays out a 128 x 128 screen; the framebuffer has twice its pixels.
    Screen::SetSize(128, 128);
    // The target size is set apart from the screen size, which drives the layout. Without the
    // stretch the interface would end at column 128 and the samples at column 250 would miss it.
    renderer.SetTargetSize(kSize, kSize);
    SceneObject& canvas = AddCanvas();
    AddRect(canvas, "Panel", {0, 0}, {1, 0.5f}).AddComponent<Image>()->color = Color::green();
    Render();
    // The panel's top edge is at screen row 64 and lands on target row 128, so these two samples
    // sit eight rows below and above it.
    EXPECT_TRUE(IsGreen(Pixel(250, 120))) << Pixel(250, 120);
    EXPECT_FALSE(IsGreen(Pixel(250, 136))) << Pixel(250, 136);
}

TEST_F(GlRendererTest, TextDrawsGlyphsInItsColour) {
    if (!renderer.hasFont()) GTEST_SKIP() << "font missing: " << renderer.def().fontPath;
    SceneObject& canvas = AddCanvas();
    auto* text = AddRect(canvas, "Title", {0, 0}, {1, 1}).AddComponent<Text>();
    text->text = "HairWhip";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white();
    Render();
    const Color sky = renderer.def().skyColor;
    // Glyph edges are blended with the sky, so the test counts pixels that differ from the sky
    // instead of looking for exact white.
    EXPECT_GT(CountDiffering(sky), 500);
    EXPECT_EQ(CountDiffering(sky, 0, 100) + CountDiffering(sky, 156, kSize), 0);  // one line across the middle
    int white = 0;
    for (int x = 0; x < kSize; ++x) white += Near(Pixel(x, 128), Color::white(), 10) ? 1 : 0;
    EXPECT_GT(white, 5);
    // One glyph for each letter of the eight-letter word.
    EXPECT_EQ(renderer.lastFrame().glyphs, 8);
}

TEST_F(GlRendererTest, TextIsUprightWithItsBarOnTop) {
    if (!renderer.hasFont()) GTEST_SKIP() << "font missing: " << renderer.def().fontPath;
    SceneObject& canvas = AddCanvas();
    auto* text = AddRect(canvas, "T", {0, 0}, {1, 1}).AddComponent<Text>();
    text->text = "T";
    text->fontSize = 200;
    text->alignment = TextAnchor::MiddleCenter;
    Render();
    // Rows of the glyph, bottom to top: the widest rows are the bar at the top.
    const Color sky = renderer.def().skyColor;
    int widest = -1, widestRow = -1, lowest = -1, highest = -1;
    for (int y = 0; y < kSize; ++y) {
        // A range of one row turns the count into the width of the glyph on that row.
        const int n = CountDiffering(sky, y, y + 1);
        if (n > 0 && lowest < 0) lowest = y;
        if (n > 0) highest = y;
        // The strict comparison keeps the lowest of equally wide rows, so widestRow is near the
        // bar's lower edge. It must still be above the middle of the glyph; upside down, the bar
        // would fall below it.
        if (n > widest) widest = n, widestRow = y;
    }
    ASSERT_GE(lowest, 0);
    EXPECT_GT(widestRow, (lowest + highest) / 2) << "rows " << lowest << ".." << highest;
}

TEST_F(GlRendererTest, TextSitsWhereItsAlignmentSays) {
    if (!renderer.hasFont()) GTEST_SKIP() << "font missing: " << renderer.def().fontPath;
    SceneObject& canvas = AddCanvas();
    auto* text = AddRect(canvas, "Label", {0, 0}, {1, 1}).AddComponent<Text>();
    text->text = "Hi";
    text->fontSize = 40;
    const Color sky = renderer.def().skyColor;
    for (int a = 0; a < 9; ++a) {
        // The cast relies on the enumerators running row by row from the upper left, three to a
        // row: 5 is column 5 % 3 = 2 and row 5 / 3 = 1, the middle right.
        text->alignment = static_cast<TextAnchor>(a);
        Render();
        // Centre of the drawn pixels, in thirds of the screen: column 0..2, row 0 at the top.
        long sumX = 0, sumY = 0, n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (!Near(Pixel(x, y), sky, 8)) sumX += x, sumY += y, ++n;
        ASSERT_GT(n, 0) << "alignment " << a;
        EXPECT_EQ(static_cast<int>(sumX / n * 3 / kSize), a % 3) << "alignment " << a;
        // Pixel rows count upwards but alignment rows count from the top, hence the subtraction. A
        // mean row of 240 gives 240 * 3 / 256 = 2, which becomes row 0.
        EXPECT_EQ(2 - static_cast<int>(sumY / n * 3 / kSize), a / 3) << "alignment " << a;
    }
}

TEST_F(GlRendererTest, MissingFontIsALoggedErrorAndImagesStillDraw) {
    LogCapture log;
    platform::GlRenderer bare;
    platform::GlRendererDef def;
    def.fontPath = "/nonexistent/font.ttf";
    std::string error;
    // Init succeeds without the font. The loss shows in hasFont and in the log, so a caller that
    // looks at the result alone will not notice it.
    ASSERT_TRUE(bare.Init(def, error)) << error;
    EXPECT_FALSE(bare.hasFont());
    EXPECT_TRUE(log.Contains("/nonexistent/font.ttf"));
    world.GetSystem<RenderSystem>().SetBackend(&bare);
    SceneObject& canvas = AddCanvas();
    AddRect(canvas, "Panel", {0, 0}, {1, 1}).AddComponent<Image>()->color = Color::green();
    AddRect(canvas, "Label", {0, 0}, {1, 1}).AddComponent<Text>()->text = "lost";
    Render();
    EXPECT_TRUE(IsGreen(Pixel(128, 128))) << Pixel(128, 128);
    EXPECT_EQ(bare.lastFrame().glyphs, 0);
    // The world belongs to the fixture and outlives the local renderer, so the backend is put back
    // before that renderer is destroyed and its pointer dangles.
    world.GetSystem<RenderSystem>().SetBackend(&renderer);
}

// ---- The look: hair strands, shapes, chequers, sky, shadows, batching.

TEST_F(GlRendererTest, HairStrandShowsTheShareOfItsLengthItsFillAmountGives) {
    // A strand hanging from above the view's top edge; at fill 20 of 20 it reaches the bottom.
    AddCamera();
    auto strands = std::make_shared<Material>("Hair/Strands", "Strands");
    strands->SetColor("_BaseColor", Color(0.0f, 0.0f, 0.0f));
    strands->SetColor("_EmissionColor", Color(0.0f, 1.0f, 0.0f));  // pure green, whatever the light
    SceneObject& o = world.CreateObject("Strand");
    o.transform().SetPosition({0, 2, 3});
    // The fields are filled in while the object is inactive, so that activation finds them ready.
    // ResetPoints then lays the points out from the final count and length.
    o.SetActive(false);
    auto* rope = o.AddComponent<RopeStrand>();
    rope->segmentCount = 20;
    rope->segmentLength = 0.2f;
    rope->useFloor = false;
    rope->width = 0.3f;
    rope->material = strands;
    o.SetActive(true);
    rope->ResetPoints();
    world.GetSystem<RenderSystem>().SetBackend(nullptr);  // no steps: the strand stays laid out
    // Returns the number of rows from the frame's top edge down to the lowest green pixel in the
    // centre column, or 0 when there is none. This measures the hair because the strand enters
    // through the top edge.
    const auto greenRows = [&](float fill) {
        strands->SetFloat("_FillAmount", fill);
        renderer.RenderFrame(world, world.GetSystem<RenderSystem>());
        // An ASSERT here would return void from a lambda that returns int and would not compile.
        EXPECT_TRUE(context->ReadPixels(pixels));
        int lowest = kSize;
        for (int y = 0; y < kSize; ++y)
            if (IsGreen(Pixel(128, y))) lowest = std::min(lowest, y);
        return kSize - lowest;
    };
    EXPECT_EQ(greenRows(0.0f), 0);
    // The strand starts at y = 2 and the view's top edge is near y = 1.73. Fill 4 ends it at y =
    // 1.2, about row 217, which gives some 39 rows; fill 20 runs out through the bottom and gives
    // all 256.
    const int shortHair = greenRows(4.0f), longHair = greenRows(20.0f);
    EXPECT_GT(shortHair, 10);
    EXPECT_GT(longHair, shortHair * 3);  // 0.8 of 4 units against the whole strand
    EXPECT_EQ(renderer.lastFrame().strands, 1);
}

TEST_F(GlRendererTest, CoinImageIsARoundGoldDiscAndRoundedPanelsLoseTheirCorners) {
    AddCamera();
    SceneObject& canvas = AddCanvas();
    SceneObject& coin = AddRect(canvas, "Coin", {0, 0}, {0.5f, 0.5f});
    // No colour is set on this image, so the gold has to come from the way the coin sprite is
    // drawn.
    coin.AddComponent<Image>()->sprite = "coin";
    SceneObject& panel = AddRect(canvas, "Panel", {0.5f, 0.5f}, {1, 1});
    auto* image = panel.AddComponent<Image>();
    image->sprite = "rounded";
    image->color = Color::green();
    Render();
    const Rgb face = Pixel(64 + 30, 64);  // right of the coin's centre mark
    EXPECT_GT(face.r, 200) << face;
    EXPECT_GT(face.g, 150) << face;
    EXPECT_LT(face.b, 120) << face;
    // The disc has its centre at (64, 64) and a radius of at most 64, while this point is about 88
    // away.
    EXPECT_TRUE(Near(Pixel(2, 2), kClear)) << Pixel(2, 2);  // outside the disc, inside its rect
    EXPECT_TRUE(IsGreen(Pixel(192, 192))) << Pixel(192, 192);
    EXPECT_TRUE(Near(Pixel(254, 254), kClear)) << Pixel(254, 254);  // the rounded corner
}

TEST_F(GlRendererTest, ChequeredSurfaceAlternatesItsTwoColoursCellByCell) {
    AddCamera();
    MeshRenderer& strip = AddMesh("Strip", PrimitiveMesh::Quad, {0, 0, 3}, Color::white(), {2, 2, 1});
    strip.material()->SetColor("_CheckerColor", Color::black());
    strip.material()->SetFloat("_CheckerSize", 0.5f);  // cells by world x and z: columns on a quad facing us
    Render();
    // A cell of 0.5 is about 37 pixels wide here, with a border at column 128, so samples 20
    // pixels to each side fall in neighbouring cells. The check asks that they differ, not which
    // of them is white.
    const Rgb a = Pixel(128 - 20, 128), b = Pixel(128 + 20, 128);
    EXPECT_NE(a.r > 128, b.r > 128) << a << " vs " << b;
}

TEST_F(GlRendererTest, SkyCameraShowsAGradientAboveTheHorizonAndFogsFarThings) {
    Camera& camera = AddCamera();
    camera.clearFlags = Camera::ClearFlags::Skybox;
    AddMesh("Near", PrimitiveMesh::Cube, {-0.6f, 0, 3}, Color::red());
    // At 60 units across and 300 away the far cube is centred near column 172 and is about 16
    // pixels in half height, so the sample at (172, 122) is within its outline and just below the
    // horizon.
    AddMesh("Far", PrimitiveMesh::Cube, {60, 0, 300}, Color::red(), {40, 40, 40});
    Render();
    const platform::GlRendererDef& def = renderer.def();
    EXPECT_TRUE(Near(Pixel(128, 255), def.skyZenith, 12)) << Pixel(128, 255);
    EXPECT_TRUE(Near(Pixel(5, 5), def.skyHorizon, 12)) << Pixel(5, 5);  // below the horizon: the fog
    EXPECT_TRUE(IsRed(Pixel(100, 128))) << Pixel(100, 128);
    EXPECT_TRUE(Near(Pixel(172, 122), def.skyHorizon, 12)) << Pixel(172, 122);  // lost in the fog
}

TEST_F(GlRendererTest, BlobShadowDarkensTheGroundUnderItsObject) {
    AddCamera({0, 2, -2}, Quaternion::Euler(35, 0, 0));
    AddMesh("Ground", PrimitiveMesh::Plane, {0, 0, 3}, Color::white());
    SceneObject& o = world.CreateObject("Figure");
    o.transform().SetPosition({0, 0, 2});
    o.AddComponent<BlobShadow>()->opacity = 0.6f;
    Render();
    Camera* camera = Camera::main();
    // Screen points count up from the lower left, as Pixel does, so they can be used directly.
    // Both points are on the ground at the same depth, which makes the lighting alike and leaves
    // the shadow as the difference.
    const Vector3 at = camera->WorldToScreenPoint({0, 0, 2});
    const Vector3 beside = camera->WorldToScreenPoint({1.5f, 0, 2});
    const Rgb under = Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    const Rgb away = Pixel(static_cast<int>(beside.x), static_cast<int>(beside.y));
    EXPECT_LT(under.r, away.r - 40) << under << " vs " << away;
    EXPECT_EQ(renderer.lastFrame().shadows, 1);
}

TEST_F(GlRendererTest, ManyMeshesOfOneKindDrawInOneCall) {
    AddCamera();
    // Six columns and five rows of cubes, all inside the view so that culling takes none away.
    // Their colours vary, so one call for all of them means that colour cannot split a batch.
    for (int i = 0; i < 30; ++i)
        AddMesh("Cube", PrimitiveMesh::Cube, {static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) - 2.0f, 8},
                Color(0.1f * static_cast<float>(i % 10), 0.5f, 0.2f), {0.5f, 0.5f, 0.5f});
    AddMesh("Ball", PrimitiveMesh::Sphere, {0, 0, 4}, Color::blue(), {0.3f, 0.3f, 0.3f});
    Render();
    EXPECT_EQ(renderer.lastFrame().meshes, 31);
    // One call for the cubes and one for the sphere: the number follows the kinds of mesh, not the
    // objects.
    EXPECT_EQ(renderer.lastFrame().drawCalls, 2);
    // The first cube is at (-2.5, -2, 8), which is 69 columns left of the centre and 55 rows below
    // it: (59, 73).
    EXPECT_FALSE(Near(Pixel(59, 73), kClear)) << Pixel(59, 73);  // the first cube, lower left
}

// Meshes swept across the view's edges and the fog's end, some under a sheared hierarchy (a
// rotated child of a stretched parent): a frame with the culling is the frame without it, and
// the sweep does leave meshes out.
TEST_F(GlRendererTest, CullingLeavesOutOnlyMeshesThatWouldDrawNothing) {
    AddCamera();
    engine::SceneObject& stretched = world.CreateObject("Stretched");
    stretched.transform().SetLocalScale({6.0f, 0.5f, 1.0f});
    std::vector<engine::Transform*> moving;
    const engine::PrimitiveMesh meshes[] = {engine::PrimitiveMesh::Sphere, engine::PrimitiveMesh::Cube,
                                            engine::PrimitiveMesh::Capsule, engine::PrimitiveMesh::Plane,
                                            engine::PrimitiveMesh::Saw};
    // There are five shapes and ten objects, and the odd ones go under the stretched parent. Since
    // 5 is odd, each shape appears once on its own and once sheared: the sphere, for example, as 0
    // and as 5.
    for (int i = 0; i < 10; ++i) {
        engine::MeshRenderer& r = AddMesh("Swept", meshes[i % 5], {}, {0.9f, 0.3f, 0.2f, 1.0f});
        if (i % 2 == 1) {
            r.transform().SetParent(&stretched.transform(), false);
            r.transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, 40.0f + 7.0f * static_cast<float>(i)));
        }
        moving.push_back(&r.transform());
    }
    // The fixture starts the renderer with a default definition too, so this fogEnd is the one in
    // force.
    const platform::GlRendererDef def;
    int culled = 0;
    for (int step = 0; step < 24; ++step) {
        const float s = static_cast<float>(step);
        for (std::size_t i = 0; i < moving.size(); ++i) {
            const float k = static_cast<float>(i);
            // Out through the sides, the top and past the fog, and back.
            const float depth = i % 3 == 0 ? def.fogEnd - 12.0f + s * 1.1f : 6.0f + k;
            // The offset grows with depth and index so that the objects leave the view at
            // different steps. At step 0 object 8 is at depth 14 with side = -12 * 0.78 * 1.4,
            // about -13.1, where the view is only about 8.1 wide on each side.
            const float side = i % 3 == 0 ? 0.0f : (s - 12.0f) * (0.3f + 0.06f * k) * depth * 0.1f;
            // Those going past the fog stay below the eye, as the runway does: above it a fogged
            // mesh still shows against the sky's gradient and is drawn.
            const engine::Vector3 at = i % 3 == 0   ? engine::Vector3(0.0f, -4.0f, depth)
                                       : i % 2 == 0 ? engine::Vector3(side, -side * 0.5f, depth)
                                                    : engine::Vector3(-side * 0.5f, side, depth);
            moving[i]->SetPosition(at);
        }
        renderer.SetCulling(false);
        Render();
        // Render overwrites pixels, so the unculled frame is copied before the second one is
        // drawn. The objects hold still between the two, which leaves culling as the difference.
        const std::vector<std::uint8_t> all = pixels;
        renderer.SetCulling(true);
        Render();
        culled += renderer.lastFrame().culledMeshes;
        // The frames must match byte for byte, without a tolerance: even one pixel lost at the
        // edge of a culled mesh is a failure.
        ASSERT_EQ(pixels, all) << "step " << step << ", " << renderer.lastFrame().culledMeshes << " culled";
    }
    // Equal frames would prove nothing if no mesh was ever left out, so the sweep has to cull more
    // than one mesh per step on average.
    EXPECT_GT(culled, 24) << "the sweep never left the view";

    // A sphere squashed into a long slanted ellipse, slid in through the left edge: its outline
    // pokes into the view while the sphere round its middle would still be outside.
    for (engine::Transform* t : moving) t->SetPosition({0.0f, 0.0f, -50.0f});
    stretched.transform().SetLocalScale({10.0f, 0.2f, 1.0f});
    engine::Transform& slanted = *moving[5];  // a sphere
    // The stretch makes the ellipse reach 5 units to each side, but at 45 degrees each of the
    // matrix's axes is only about 7.07 long, suggesting a radius near 3.5. With its middle at x =
    // -10.5 the tip is at -5.5, inside the view's edge at about -5.8, while a sphere of that
    // smaller radius would still be outside. A culling test based on axis lengths would fail here.
    slanted.SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, 45.0f));
    for (float x = -14.0f; x < -4.0f; x += 0.25f) {
        slanted.SetPosition({x, 0.0f, 10.0f});
        renderer.SetCulling(false);
        Render();
        const std::vector<std::uint8_t> all = pixels;
        renderer.SetCulling(true);
        Render();
        ASSERT_EQ(pixels, all) << "at x = " << x;
    }
}

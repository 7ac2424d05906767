// What a player sees of the whole game, checked on frames drawn under EGL at the game screen's
// 1080 x 1920: the start screen's PLAY button where its rect says, the result splash drawn over
// the level, a knocked-out enemy's coins appearing at its point on screen, the hair showing
// more of itself when it is longer. Every test skips, naming the reason, without a GL display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "app/game_session.h"
#include "app/headless_runner.h"
#include "core/hair_color.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_renderer.h"
#include "player/player_hair_control.h"
#include "ui/coins_manager.h"
#include "ui/post_game_ui_model.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr int kWidth = app::kGameScreenWidth;
constexpr int kHeight = app::kGameScreenHeight;

struct Rgb {
    int r = 0, g = 0, b = 0;
};
std::ostream& operator<<(std::ostream& os, Rgb p) { return os << "(" << p.r << ", " << p.g << ", " << p.b << ")"; }

bool Near(Rgb p, Color c, int tolerance) {
    const auto close = [&](int v, float f) { return std::abs(v - static_cast<int>(f * 255.0f + 0.5f)) <= tolerance; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

// Pixels of a frame, x right and y up from the lower-left corner as screen points are.
struct Frame {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Screen rect of a UI object: lower-left and upper-right corners in screen pixels.
struct ScreenRect {
    Vector2 min, max;
    Vector2 Lerp(float fx, float fy) const { return {min.x + (max.x - min.x) * fx, min.y + (max.y - min.y) * fy}; }
};
ScreenRect RectOf(const engine::RectTransform& p_rect) {
    const auto c = p_rect.GetWorldCorners();
    return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

engine::SceneObject* FindActive(engine::World& p_world, const std::string& p_name) {
    engine::SceneObject* found = nullptr;
    p_world.ForEachObject([&](engine::SceneObject& o) {
        if (!found && o.name() == p_name && o.activeInHierarchy()) found = &o;
    });
    return found;
}

// Hears the coin announcements of knocked-out enemies.
struct CoinWatch {
    CoinWatch() { CoinsManager::OnSpawnCoins.Subscribe<&CoinWatch::OnSpawnCoins>(this); }
    ~CoinWatch() { CoinsManager::OnSpawnCoins.Unsubscribe<&CoinWatch::OnSpawnCoins>(this); }
    CoinWatch(const CoinWatch&) = delete;
    CoinWatch& operator=(const CoinWatch&) = delete;
    void OnSpawnCoins(Vector3 p_at, std::int32_t p_count) {
        if (!at) at = p_at, count = p_count;
    }
    std::optional<Vector3> at;
    std::int32_t count = 0;
};

class RenderedFrames : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("hairwhip-frames-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string error;
        context = platform::GlContext::CreateHeadless({kWidth, kHeight}, error);
        if (!context) GTEST_SKIP() << "No headless GL: " << error;
        renderer = std::make_unique<platform::GlRenderer>();
        ASSERT_TRUE(renderer->Init({}, error)) << error;
    }
    void TearDown() override {
        renderer.reset();  // before its context
        context.reset();
        fs::remove_all(dir);
    }

    app::Options Options() const {
        app::Options o;
        o.headless = true;
        o.maxSeconds = 120;
        o.dataDir = dir / "data";
        return o;
    }
    fs::path WriteFile(const std::string& p_name, const std::string& p_text) const {
        const fs::path p = dir / p_name;
        std::ofstream(p) << p_text;
        return p;
    }
    Frame Render(engine::World& p_world) {
        auto& render = p_world.GetSystem<engine::RenderSystem>();
        renderer->RenderFrame(p_world, render);
        Frame f;
        f.width = context->width();
        f.height = context->height();
        EXPECT_TRUE(context->ReadPixels(f.rgba));
        return f;
    }
    static void StepUntil(app::GameSession& p_session, double p_seconds) {
        while (p_session.world().timeAsDouble() < p_seconds && !p_session.Done()) p_session.Step(1.0f / 60.0f);
    }

    fs::path dir;
    std::unique_ptr<platform::GlContext> context;
    std::unique_ptr<platform::GlRenderer> renderer;
};

TEST_F(RenderedFrames, StartScreenCaptureShowsPlayWhereItsButtonsRectSays) {
    // The capture as the command line takes it, from a script that never presses PLAY.
    app::Options o = Options();
    o.input = WriteFile("idle.json", R"({"events": []})");
    o.screenshot = dir / "start.png";
    o.screenshotAt = 1.5;
    app::RunHeadless(o);
    int w = 0, h = 0, channels = 0;
    stbi_uc* png = stbi_load(o.screenshot->c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr) << "no capture at " << *o.screenshot;
    Frame shot;
    shot.width = w, shot.height = h;
    shot.rgba.assign(png, png + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(png);
    ASSERT_EQ(w, kWidth);

    // Where the button is: the same play, stepped to the same moment.
    o.screenshot.reset();
    o.screenshotAt = 0;
    app::GameSession session(o);
    StepUntil(session, 1.5);
    engine::SceneObject* button = FindActive(session.world(), "StartButton");
    ASSERT_NE(button, nullptr);
    const auto* image = button->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    const ScreenRect rect = RectOf(*button->GetComponent<engine::RectTransform>());
    const Color face = image->drawColor();

    // Its face fills the rect near its left and right ends, halfway up; just outside it does not
    // show; the label draws inside it in another colour.
    for (float fx : {0.12f, 0.88f}) {
        const Vector2 p = rect.Lerp(fx, 0.5f);
        EXPECT_TRUE(Near(shot.at(static_cast<int>(p.x), static_cast<int>(p.y)), face, 40))
            << shot.at(static_cast<int>(p.x), static_cast<int>(p.y)) << " at " << p.x << ", " << p.y;
    }
    for (const Vector2 p : {Vector2(rect.min.x - 12, (rect.min.y + rect.max.y) * 0.5f),
                            Vector2((rect.min.x + rect.max.x) * 0.5f, rect.max.y + 12)})
        EXPECT_FALSE(Near(shot.at(static_cast<int>(p.x), static_cast<int>(p.y)), face, 40)) << p.x << ", " << p.y;
    int label = 0;
    for (int y = static_cast<int>(rect.Lerp(0, 0.3f).y); y < static_cast<int>(rect.Lerp(0, 0.7f).y); ++y)
        for (int x = static_cast<int>(rect.Lerp(0.3f, 0).x); x < static_cast<int>(rect.Lerp(0.7f, 0).x); ++x)
            label += Near(shot.at(x, y), face, 60) ? 0 : 1;
    EXPECT_GT(label, 200) << "no PLAY label inside the button";
}

TEST_F(RenderedFrames, ResultSplashIsDrawnOverEverythingOfTheLevel) {
    app::Options o = Options();
    o.autoplay = true;
    app::GameSession session(o);
    while (!session.Done()) session.Step(1.0f / 60.0f);
    ASSERT_TRUE(session.resultScreenShown());
    for (int i = 0; i < 60; ++i) session.Step(1.0f / 60.0f);  // the screen has faded in

    const auto* model = session.world().FindFirstActive<Velmora::UI::PostGameUIModel>();
    ASSERT_NE(model, nullptr);
    engine::SceneObject* splash = model->SuccessSplashScreen && model->SuccessSplashScreen->activeInHierarchy()
                                      ? model->SuccessSplashScreen.get()
                                      : model->FailSplashScreen.get();
    ASSERT_NE(splash, nullptr);
    std::vector<engine::Text*> texts;
    splash->GetComponentsInChildren(texts);
    ASSERT_FALSE(texts.empty());
    const engine::Text& title = *texts.front();
    const ScreenRect rect = RectOf(*title.rectTransform());
    const Color ink = title.drawColor();

    const Frame whole = Render(session.world());
    engine::Camera* camera = engine::Camera::main(session.world());
    ASSERT_NE(camera, nullptr);
    camera->SetEnabled(false);
    const Frame screensOnly = Render(session.world());
    camera->SetEnabled(true);

    // Every pixel of the outcome's letters shows the same over the level as over nothing.
    int letters = 0, covered = 0;
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y); ++y)
        for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x); ++x) {
            // Solid letter pixels only: an edge blends with whatever lies behind.
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || !Near(screensOnly.at(x, y), ink, 2)) continue;
            ++letters;
            covered += Near(whole.at(x, y), ink, 6) ? 0 : 1;
        }
    EXPECT_GT(letters, 500) << "the outcome \"" << title.text << "\" draws no letters";
    EXPECT_EQ(covered, 0);
}

TEST_F(RenderedFrames, AKnockedOutEnemysCoinsAppearAtItsPointOnTheScreen) {
    app::Options o = Options();
    o.autoplay = true;
    CoinWatch watch;
    app::GameSession session(o);
    while (!watch.at && !session.Done()) session.Step(1.0f / 60.0f);
    ASSERT_TRUE(watch.at) << "the bot knocked out no enemy";
    ASSERT_GT(watch.count, 0);

    engine::Camera* camera = engine::Camera::main(session.world());
    ASSERT_NE(camera, nullptr);
    const Vector3 point = camera->WorldToScreenPoint(*watch.at);
    const Frame frame = Render(session.world());
    // The coin's face, searched for in a window around the enemy's point: the game's gold for a
    // white coin image, else the image's own colour.
    engine::Image* coin = nullptr;
    session.world().ForEachObject([&](engine::SceneObject& o) {
        if (!coin && o.activeInHierarchy() && o.name() == "UI_CoinMini") coin = o.GetComponent<engine::Image>();
    });
    ASSERT_NE(coin, nullptr) << "no coin image is out";
    const Color tint = coin->drawColor();
    const bool white = tint.r > 0.99f && tint.g > 0.99f && tint.b > 0.99f;
    const Color gold = white ? Color(1.0f, 0.84f, 0.22f, 1.0f) : tint;
    double sx = 0, sy = 0;
    int n = 0;
    const int r = 90;
    for (int y = static_cast<int>(point.y) - r; y <= static_cast<int>(point.y) + r; ++y)
        for (int x = static_cast<int>(point.x) - r; x <= static_cast<int>(point.x) + r; ++x) {
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || !Near(frame.at(x, y), gold, 10)) continue;
            sx += x, sy += y, ++n;
        }
    ASSERT_GT(n, 200) << "no coin image near the enemy's point " << point.x << ", " << point.y;
    EXPECT_NEAR(sx / n, point.x, 4.0);
    EXPECT_NEAR(sy / n, point.y, 4.0);
}

TEST_F(RenderedFrames, LongHairCoversMorePixelsThanAShortBob) {
    // PLAY, then no finger: the runner stands at the start while its hair is grown.
    app::Options o = Options();
    o.input = WriteFile("stand.json", R"({"events": [{"t": 0.0, "press": "StartButton"}, {"t": 30.0, "up": true}]})");
    app::GameSession session(o);
    StepUntil(session, 1.0);
    auto* hair = session.world().FindFirstActive<PlayerHairControl>();
    ASSERT_NE(hair, nullptr);
    hair->UpdateHairColor(HairColor{{0, 1, 0, 1}, {0, 1, 0, 1}});  // a green found nowhere else
    const Color green(0, 1, 0, 1);
    const auto greenPixels = [&] {
        const Frame f = Render(session.world());
        int n = 0;
        for (int y = 0; y < kHeight; y += 2)
            for (int x = 0; x < kWidth; x += 2) n += Near(f.at(x, y), green, 40) ? 1 : 0;
        return n;
    };
    StepUntil(session, 3.0);
    ASSERT_NEAR(hair->normalizedLength(), 0.1f, 1e-6f);
    const int bob = greenPixels();
    for (int i = 0; i < 9; ++i) hair->ExtendHair();
    ASSERT_NEAR(hair->normalizedLength(), 1.0f, 1e-5f);
    StepUntil(session, 6.0);  // the strands and the camera settle
    const int trailing = greenPixels();
    EXPECT_GT(bob, 50) << "the short hair does not show";
    EXPECT_GT(trailing, bob * 3) << bob << " pixels at 0.1, " << trailing << " at 1.0";
}

TEST_F(RenderedFrames, AFrameOfTheLevelTakesAHandfulOfDrawCalls) {
    // Hundreds of runway pieces, pickups, obstacles and figures: instanced by primitive, with
    // the strands, lines, shadows and particles in one call and the screens in one more.
    app::Options o = Options();
    o.autoplay = true;
    app::GameSession session(o);
    StepUntil(session, 12.0);
    Render(session.world());
    const platform::GlFrameStats& stats = renderer->lastFrame();
    EXPECT_GT(stats.meshes + stats.culledMeshes, 200);
    EXPECT_GT(stats.strands, 0);
    EXPECT_LE(stats.drawCalls, 24) << stats.meshes << " meshes";
}

// Frames of a whole autoplay run, every few seconds: what the renderer leaves out (meshes past
// the fog or outside the view) changes no pixel, and it leaves out a good part of the level.
TEST_F(RenderedFrames, FramesWithoutTheCulledMeshesAreTheSame) {
    app::Options o = Options();
    o.autoplay = true;
    app::GameSession session(o);
    int frames = 0, culled = 0;
    for (double t = 1.0; !session.Done() && t < 120.0; t += 5.0) {
        StepUntil(session, t);
        renderer->SetCulling(false);
        const Frame all = Render(session.world());
        const int submitted = renderer->lastFrame().meshes;
        renderer->SetCulling(true);
        const Frame seen = Render(session.world());
        ASSERT_EQ(all.rgba.size(), seen.rgba.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < all.rgba.size(); ++i) differing += all.rgba[i] != seen.rgba[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "at " << t << " s, " << renderer->lastFrame().culledMeshes << " culled";
        EXPECT_EQ(renderer->lastFrame().meshes + renderer->lastFrame().culledMeshes, submitted) << "at " << t << " s";
        culled += renderer->lastFrame().culledMeshes;
        ++frames;
    }
    EXPECT_GE(frames, 6);
    EXPECT_GT(culled, frames * 100) << "the level's far pieces are still drawn";
}

// Round meshes small on screen drawn with fewer segments: a frame mid-run differs from the full
// meshes' frame in few pixels and by little, and draws far fewer triangles.
TEST_F(RenderedFrames, CoarseRoundMeshesChangeLittleOfTheFrame) {
    app::Options o = Options();
    o.autoplay = true;
    app::GameSession session(o);
    for (double t : {6.0, 14.0, 22.0}) {
        StepUntil(session, t);
        renderer->SetOutlineErrorPixels(0.0f);
        const Frame full = Render(session.world());
        const int fullTriangles = renderer->lastFrame().meshTriangles;
        renderer->SetOutlineErrorPixels(platform::GlRendererDef{}.outlineErrorPixels);
        const Frame coarse = Render(session.world());
        std::size_t visible = 0;  // pixels off by more than 16 in a channel
        for (std::size_t i = 0; i < full.rgba.size(); i += 4) {
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(full.rgba[i + c] - coarse.rgba[i + c]));
            visible += most > 16 ? 1 : 0;
        }
        const std::size_t pixels = full.rgba.size() / 4;
        EXPECT_LT(visible * 1000, pixels) << "at " << t << " s: " << visible << " of " << pixels << " pixels";
        EXPECT_LT(renderer->lastFrame().meshTriangles, fullTriangles) << "at " << t << " s";
    }
}

}  // namespace

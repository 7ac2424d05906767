// Screenshots: frames read back the right way up and written as PNG files, and the errors when
// a file cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/services/log.h"
#include "platform/gl/gl_capture.h"
#include "tests/platform/gl_fixture.h"

using namespace engine;
using gl_test::GlFixture;

namespace {

class GlCaptureTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        folder = std::filesystem::temp_directory_path() / ("hairwhip_capture_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        GlFixture::TearDown();
    }
    // A green band over the top quarter of the screen, the rest the camera's clear colour.
    void RenderBand() {
        AddCamera();
        SceneObject& canvas = AddCanvas();
        AddRect(canvas, "Band", {0, 0.75f}, {1, 1}).AddComponent<Image>()->color = Color::green();
        Render();
    }

    std::filesystem::path folder;
};

}  // namespace

TEST_F(GlCaptureTest, ScreenshotIsAPngWithTheTopOfTheFrameFirst) {
    RenderBand();
    const std::string path = (folder / "shot.png").string();
    ASSERT_TRUE(context->ReadPixelsToPng(path));

    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    int w = 0, h = 0, channels = 0;
    unsigned char* image = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
    const auto at = [&](int x, int row) { return image + (static_cast<std::size_t>(row) * kSize + x) * 4; };
    EXPECT_GT(at(10, 5)[1], 200);          // first row: the band
    EXPECT_LT(at(10, kSize - 5)[1], 80);   // last row: the clear colour
    EXPECT_EQ(at(10, kSize - 5)[3], 255);  // opaque
    stbi_image_free(image);
}

TEST_F(GlCaptureTest, ReadPixelsGivesTheSameFrameAsThePng) {
    RenderBand();
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(kSize) * kSize * 4);
    EXPECT_GT(pixels[(5 * kSize + 10) * 4 + 1], 200);  // top row first here too
}

TEST_F(GlCaptureTest, UnwritablePathIsALoggedErrorAndKeepsAnExistingFile) {
    RenderBand();
    LogCapture log;
    const std::string missingFolder = (folder / "no-such-folder" / "shot.png").string();
    EXPECT_FALSE(context->ReadPixelsToPng(missingFolder));
    EXPECT_TRUE(log.Contains(missingFolder));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    // A folder in the way of the file: the rename fails, and what was there stays.
    const std::filesystem::path inTheWay = folder / "taken.png";
    std::filesystem::create_directories(inTheWay / "child");
    EXPECT_FALSE(context->ReadPixelsToPng(inTheWay.string()));
    EXPECT_TRUE(std::filesystem::exists(inTheWay / "child"));
    EXPECT_FALSE(std::filesystem::exists(inTheWay.string() + ".tmp"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(GlCapture, PixelsThatDoNotMatchTheSizeAreRefused) {
    LogCapture log;
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, 255);
    EXPECT_FALSE(platform::WritePng("/tmp/hairwhip_never_written.png", 5, 4, rgba));
    EXPECT_FALSE(platform::WritePng("/tmp/hairwhip_never_written.png", 0, 0, {}));
    EXPECT_FALSE(std::filesystem::exists("/tmp/hairwhip_never_written.png"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

/*
 * Captures the screen and checks the size and the pixels, both in memory and in the PNG written to
 * disk. Without a frame source the capture is a plain black image of the screen size; with one,
 * the callback supplies the pixels and the size. The written files are read back either by their
 * header alone or through stb_image, which is compiled into this translation unit with static
 * linkage so that its symbols cannot clash with another copy.
 */
#include "engine/io/screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "engine/display/display.h"
#include "engine/io/file_io.h"
#include "support/engine_fixture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

using namespace engine;

namespace {

class ScreenshotTest : public testing_support::EngineTest {
protected:
    struct Header {
        // These defaults are what a missing or short file returns, so the caller's checks fail
        // instead of reading past the end.
        bool png = false;
        std::uint32_t width = 0, height = 0;
    };
    // The PNG signature, then the IHDR chunk whose first fields are the big-endian width and height.
    static Header readHeader(const std::filesystem::path& path) {
        Header h;
        auto bytes = readFile(path);
        // 24 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk type and 4 each for
        // width and height.
        if (!bytes || bytes->size() < 24) return h;
        // Unsigned bytes matter: with a signed char, 0x89 would compare as negative and the shifts
        // below would smear the sign.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        h.png = std::equal(sig, sig + 8, b) && bytes->compare(12, 4, "IHDR") == 0;
        // For a width of 1920 the bytes are 00 00 07 80, which gives 7 * 256 + 128.
        auto be32 = [b](int at) {
            return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
                   (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
        };
        h.width = be32(16);
        h.height = be32(20);
        return h;
    }
};

TEST_F(ScreenshotTest, PngHasTheScreenSize) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{1920, 1080}, Case{320, 200}, Case{1, 1}}) {
        // The first case keeps the default size, so a capture without any setResolution call is
        // covered too.
        if (c.w != 1920) Display::setResolution(c.w, c.h, FullScreenMode::Windowed);
        const auto name = "shot_" + std::to_string(c.w) + ".png";
        ASSERT_TRUE(ScreenCapture::captureScreenshot(name));
        const Header h = readHeader(dataDir() / name);  // relative paths land in the data folder
        EXPECT_TRUE(h.png);
        EXPECT_EQ(h.width, static_cast<std::uint32_t>(c.w));
        EXPECT_EQ(h.height, static_cast<std::uint32_t>(c.h));
    }
}

TEST_F(ScreenshotTest, HeadlessFrameIsOpaqueBlack) {
    Display::setResolution(4, 3, FullScreenMode::Windowed);
    const ScreenImage image = ScreenCapture::captureImage();
    ASSERT_EQ(image.rgba.size(), 4u * 3u * 4u);
    // Each pixel has four bytes, so every index with remainder 3 is alpha and has to be 255.
    for (std::size_t i = 0; i < image.rgba.size(); ++i) EXPECT_EQ(image.rgba[i], i % 4 == 3 ? 255 : 0);
}

TEST_F(ScreenshotTest, RendererFrameIsWrittenPixelForPixel) {
    ScreenCapture::setFrameSource([](ScreenImage& img) {
        img.width = 3;
        img.height = 2;
        img.rgba.clear();
        // Rows go top to bottom. Red takes 0, 100 and 200 and green 0 and 200, so swapped axes or
        // a flipped image would show.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                img.rgba.insert(img.rgba.end(), {std::uint8_t(x * 100), std::uint8_t(y * 200), 7, 255});
        return true;
    });
    const auto path = dataDir() / "sub" / "frame.png";  // missing folders are made
    ASSERT_TRUE(ScreenCapture::captureScreenshot(path));
    int w = 0, h = 0, n = 0;
    // The final 4 makes the decoder return four channels whatever the file holds. The buffer has
    // to go back through stbi_image_free, hence the custom deleter.
    std::unique_ptr<unsigned char, void (*)(void*)> px(stbi_load(path.string().c_str(), &w, &h, &n, 4),
                                                       stbi_image_free);
    ASSERT_TRUE(px);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    // Pixel (x, y) starts at byte (y * 3 + x) * 4, so (2, 1) starts at byte 20 of 24.
    const unsigned char* p = px.get();
    EXPECT_EQ(p[0], 0);                      // (0, 0): top left
    EXPECT_EQ(p[(1 * 3 + 2) * 4 + 0], 200);  // (2, 1): red from x
    EXPECT_EQ(p[(1 * 3 + 2) * 4 + 1], 200);  // green from y
    EXPECT_EQ(p[(0 * 3 + 1) * 4 + 1], 0);
    EXPECT_EQ(p[2], 7);
}

TEST_F(ScreenshotTest, BadRendererFrameFallsBackToAPlainOne) {
    Display::setResolution(8, 8, FullScreenMode::Windowed);
    ScreenCapture::setFrameSource([](ScreenImage& img) {
        img.width = 10;
        img.height = 10;
        // A 10x10 frame needs 400 bytes. Returning true is not enough: the buffer is checked
        // against the size, and the 8x8 screen is used instead.
        img.rgba.resize(12);  // too short for its size
        return true;
    });
    const ScreenImage image = ScreenCapture::captureImage();
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 8);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "no usable frame"));
    // Cleared so that the last check sees only what is logged once the source is gone; having no
    // source is normal and gives no warning.
    log().clear();
    ScreenCapture::setFrameSource(nullptr);
    EXPECT_EQ(ScreenCapture::captureImage().width, 8);
    EXPECT_FALSE(log().contains(LogLevel::Warning, "no usable frame"));
}

TEST_F(ScreenshotTest, UnwritablePathFailsWithAWarning) {
    Display::setResolution(2, 2, FullScreenMode::Windowed);
    // A regular file stands where the screenshot needs a folder, so its parent cannot be created.
    ASSERT_TRUE(writeFileAtomic(dataDir() / "file", "x"));
    EXPECT_FALSE(ScreenCapture::captureScreenshot(dataDir() / "file" / "shot.png"));
    EXPECT_GE(log().count(LogLevel::Warning), 1);
}

}  // namespace

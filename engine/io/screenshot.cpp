/*
 * Takes a frame from the installed hook, or builds a plain one, and encodes it to PNG in memory
 * before writing it out. captureScreenshot() relies on captureImage() for a buffer that matches
 * its size, because the encoder is given only a pointer and dimensions. The hook is shared by all
 * callers.
 */
#include "engine/io/screenshot.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "engine/render/screen.h"

// The one place the PNG writer is compiled; static keeps its symbols private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {
ScreenCapture::FrameSource& frameSource() {
    static ScreenCapture::FrameSource source;
    // A static initializer runs once, so the reset that empties the hook is registered on first
    // use and not again.
    static const bool registered = StaticReset::add([] { source = nullptr; });
    (void)registered;
    return source;
}

// The buffer must hold exactly four bytes per pixel, 16 for a 2 x 2 image. The casts come before
// the multiplication so that large sizes do not overflow int.
bool valid(const ScreenImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}
}  // namespace

void ScreenCapture::setFrameSource(FrameSource source) { frameSource() = std::move(source); }

ScreenImage ScreenCapture::captureImage() {
    if (const auto& source = frameSource()) {
        // Filled separately from the fallback image, so a rejected frame leaves nothing behind in
        // it.
        ScreenImage image;
        if (source(image) && valid(image)) return image;
        Log::warning("ScreenCapture: the renderer gave no usable frame; capturing a plain one");
    }
    ScreenImage image;
    image.width = Screen::width();
    image.height = Screen::height();
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    // Alpha is the fourth byte of each pixel: indices 3, 7, 11 and so on.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool ScreenCapture::captureScreenshot(const std::filesystem::path& path) {
    const std::filesystem::path target = path.is_relative() ? dataFolder() / path : path;
    const ScreenImage image = captureImage();
    std::string png;
    // The lambda captures nothing so that it converts to the C callback type; the string travels
    // through context instead.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    // The last argument is the row stride in bytes; rows are packed without padding.
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        Log::warning("ScreenCapture: could not encode " + target.string());
        return false;
    }
    if (target.has_parent_path() && !makeFolder(target.parent_path())) {
        Log::warning("ScreenCapture: cannot create the folder for " + target.string());
        return false;
    }
    return writeFileAtomic(target, png);
}

}  // namespace engine

/*
 * Decodes a PNG through a file-local stb_image into packed RGB bytes; a failed load returns no
 * pixels.
 */
#include "support/png_pixels.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace testing_support {

Pixels loadPng(const std::filesystem::path& path) {
    Pixels p;
    int channels = 0;
    // The final 3 forces RGB, whatever channels the file has.
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return p;
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
}

}  // namespace testing_support

#pragma once
// A PNG read back as 8-bit RGB, for tests that look at what the window drew.
#include <cstddef>
#include <filesystem>
#include <vector>

namespace testing_support {

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

// Empty (0 x 0) when the file is missing or does not decode.
Pixels loadPng(const std::filesystem::path& path);

}  // namespace testing_support

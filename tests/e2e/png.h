// png.h - a reader for the PNG files a browser's screenshot is: 8 bits per channel, RGB or
// RGBA, not interlaced. Enough to look at the pixels of a rendered preview.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width * height pixels, row by row, three bytes each
    const std::uint8_t* at(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

// Empty when the bytes were read into image; else what is wrong with them.
std::string readPng(const std::string& bytes, Image& image);

}  // namespace e2e

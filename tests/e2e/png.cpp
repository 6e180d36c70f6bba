// png.cpp - the chunks, zlib's inflate and the five row filters of PNG.

#include "png.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace e2e {

namespace {

// The most significant byte comes first: 00 00 01 2C gives 300. The cast to an unsigned byte keeps
// values from 0x80 up from being sign-extended into the higher bits. The caller makes sure that
// four bytes are there.
std::uint32_t bigEndian(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v = v << 8 | static_cast<std::uint8_t>(s[at + k]);
    return v;
}

// zlib takes length as the room in out and hands back the bytes written. A stream that ends early
// can still give Z_OK, so the length is compared too; readPng then indexes the rows without
// further checks.
std::string inflate(const std::string& compressed, std::size_t expected, std::string& out)
{
    out.resize(expected);
    uLongf length = static_cast<uLongf>(expected);
    const int z = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                             reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size()));
    if (z != Z_OK || length != expected)
        return "the image data does not inflate to " + std::to_string(expected) + " bytes (zlib " + std::to_string(z)
            + ")";
    return "";
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b. For a = 10, b = 20, c = 12
// the estimate is 18, the distances are 8, 2 and 6, and b is taken.
int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::string readPng(const std::string& bytes, Image& image)
{
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return "no PNG signature";
    std::string data;
    int channels = 0;
    // A chunk is 12 bytes around its data: length and type before it, a checksum after.
    for (std::size_t p = 8; p + 12 <= bytes.size();) {
        const std::uint32_t length = bigEndian(bytes, p);
        if (p + 12 + length > bytes.size())
            return "a chunk runs past the end";
        const std::string type = bytes.substr(p + 4, 4);
        if (type == "IHDR") {
            image.width = static_cast<int>(bigEndian(bytes, p + 8));
            image.height = static_cast<int>(bigEndian(bytes, p + 12));
            const int depth = static_cast<std::uint8_t>(bytes[p + 16]),
                      colour = static_cast<std::uint8_t>(bytes[p + 17]);
            const int interlace = static_cast<std::uint8_t>(bytes[p + 20]);
            if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0)
                return "not 8-bit RGB or RGBA without interlace";
            channels = colour == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream, cut anywhere, so they are joined
            // before inflating.
            data += bytes.substr(p + 8, length);
        } else if (type == "IEND") {
            break;
        }
        p += 12 + length;
    }
    // Without an IHDR chunk channels is still 0.
    if (channels == 0 || image.width <= 0 || image.height <= 0)
        return "no image header";
    const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
    std::string raw;
    // One more byte per row for its filter: 2 RGB pixels take 7 bytes.
    if (std::string e = inflate(data, (stride + 1) * image.height, raw); !e.empty())
        return e;
    // Each row: its filter byte, then the bytes told from the row's left and upper neighbours.
    std::vector<std::uint8_t> rows(stride * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(raw.data()) + y * (stride + 1);
        std::uint8_t* row = &rows[y * stride];
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (std::size_t k = 0; k < stride; ++k) {
            // Neighbours are read from the rows already decoded, one whole pixel back for the same
            // channel; outside the picture they count as 0.
            const int a = k >= static_cast<std::size_t>(channels) ? row[k - channels] : 0;
            const int b = up != nullptr ? up[k] : 0;
            const int c = up != nullptr && k >= static_cast<std::size_t>(channels) ? up[k - channels] : 0;
            int predicted = 0;
            switch (in[0]) {
            case 0:
                break;
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = paeth(a, b, c);
                break;
            default:
                return "row " + std::to_string(y) + " has the unknown filter " + std::to_string(in[0]);
            }
            // The sum wraps modulo 256: 250 + 10 gives 4.
            row[k] = static_cast<std::uint8_t>(in[1 + k] + predicted);
        }
    }
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    // Only the first three bytes of a pixel are copied, which drops the alpha of RGBA.
    for (std::size_t i = 0; i < static_cast<std::size_t>(image.width) * image.height; ++i)
        std::memcpy(&image.rgb[3 * i], &rows[i * channels], 3);
    return "";
}

}  // namespace e2e

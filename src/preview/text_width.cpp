// text_width.cpp - texts as XML character data, with their display width.

#include "text_width.h"

#include <cstdio>

namespace preview {

namespace {

void appendEscapedByte(Text& t, unsigned char c)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    t.xml += hex;
    t.columns += 4;
}

void appendAscii(Text& t, unsigned char c)
{
    switch (c) {
    case '&':
        t.xml += "&amp;";
        break;
    case '<':
        t.xml += "&lt;";
        break;
    case '>':
        t.xml += "&gt;";
        break;
    case '"':
        t.xml += "&quot;";
        break;
    default:
        // Control characters are not allowed in XML, not even as references.
        if (c < 0x20 && c != '\t') {
            appendEscapedByte(t, c);
            return;
        }
        t.xml += static_cast<char>(c);
    }
    ++t.columns;
}

}  // namespace

// One character at a time, so that a byte the converter refuses costs only itself.
void appendText(const Cp932& cp932, const std::string& bytes, Text& t)
{
    for (std::size_t k = 0; k < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[k]);
        if (c < 0x80) {
            appendAscii(t, c);
            ++k;
            continue;
        }
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        const std::size_t n = lead && k + 1 < bytes.size() ? 2 : 1;
        if (cp932.convert(bytes.data() + k, n, t.xml))
            t.columns += static_cast<int>(n);
        else
            for (std::size_t j = 0; j < n; ++j)
                appendEscapedByte(t, static_cast<unsigned char>(bytes[k + j]));
        k += n;
    }
}

double drawnWidth(const Text& t)
{
    return kColumnShare * t.height * t.columns;
}

}  // namespace preview

// cp932.h - code page 932 to UTF-8, one character at a time. Windows converts with its own
// code page tables, elsewhere the C library's iconv does; without either nothing converts.
#pragma once

#include <cstddef>
#include <string>

#if !defined(_WIN32) && __has_include(<iconv.h>)
#include <iconv.h>
#define SOTOWA_SVG_ICONV 1
#endif

namespace preview {

class Cp932 {
public:
    Cp932();
    ~Cp932();
    Cp932(const Cp932&) = delete;
    Cp932& operator=(const Cp932&) = delete;

    // Appends the UTF-8 of the character in the n (1 or 2) bytes to out; false, with out as
    // it was, when the bytes are no character or one that XML does not allow.
    bool convert(const char* bytes, std::size_t n, std::string& out) const;

private:
#ifdef SOTOWA_SVG_ICONV
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
#endif
};

}  // namespace preview

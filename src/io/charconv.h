// charconv.h - doubles to and from text exactly as std::to_chars and std::from_chars make
// them. Where the standard library lacks them for floating point (emscripten's libc++, the
// browser's build), the own ones below stand in, and a given precision comes from printf
// (see charconv.cpp).
#pragma once

#include <charconv>

namespace io {

// std::to_chars's shortest forms and std::from_chars made without them, for a library that
// lacks them; built wherever the headers they take are found (SOTOWA_OWN_CHARCONV), so that
// the tests hold them to the library's.
namespace own {
// The shortest text that reads back as v, plain or in scientific notation, whichever is shorter.
std::to_chars_result doubleToChars(char* first, char* last, double v);
// The same in fmt: fixed or scientific.
std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt);
// A decimal number (std::chars_format::general): no leading + or blank, no hexadecimal.
std::from_chars_result doubleFromChars(const char* first, const char* last, double& v);
}  // namespace own

#ifdef __cpp_lib_to_chars
// The shortest text that reads back as v, plain or in scientific notation, whichever is shorter.
inline std::to_chars_result doubleToChars(char* first, char* last, double v)
{
    return std::to_chars(first, last, v);
}
// The shortest text in fmt that reads back as v (fixed or scientific).
inline std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt)
{
    return std::to_chars(first, last, v, fmt);
}
// v rounded to precision digits after the point in fmt, as printf's %.*f or %.*e.
inline std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt, int precision)
{
    return std::to_chars(first, last, v, fmt, precision);
}
// A decimal number (std::chars_format::general): no leading + or blank, no hexadecimal.
inline std::from_chars_result doubleFromChars(const char* first, const char* last, double& v)
{
    return std::from_chars(first, last, v);
}
#else
std::to_chars_result doubleToChars(char* first, char* last, double v);
std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt);
std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt, int precision);
std::from_chars_result doubleFromChars(const char* first, const char* last, double& v);
#endif

}  // namespace io

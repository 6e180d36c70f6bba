// cp932.cpp - the conversion of code page 932 characters for the preview's texts.

#include "cp932.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace preview {

Cp932::Cp932()
{
#ifdef SOTOWA_SVG_ICONV
    // The target encoding comes first. A failed open leaves -1 in cd_, which convert answers with
    // false and the destructor must not close.
    cd_ = iconv_open("UTF-8", "CP932");
#endif
}

Cp932::~Cp932()
{
#ifdef SOTOWA_SVG_ICONV
    if (cd_ != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd_);
#endif
}

bool Cp932::convert(const char* bytes, std::size_t n, std::string& out) const
{
    char utf8[8];
    std::size_t length = 0;
#if defined(_WIN32)
    wchar_t wide[2];
    // The flag makes an invalid sequence fail here rather than come out as a substitute character.
    const int w = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(n), wide, 2);
    if (w <= 0)
        return false;
    const int u = WideCharToMultiByte(CP_UTF8, 0, wide, w, utf8, sizeof utf8, nullptr, nullptr);
    if (u <= 0)
        return false;
    length = static_cast<std::size_t>(u);
#elif defined(SOTOWA_SVG_ICONV)
    if (cd_ == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv wants a pointer to non-const input, hence the copy; n above 2 would let it read past
    // the array.
    char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
    char* inp = in;
    char* outp = utf8;
    std::size_t inLeft = n, outLeft = sizeof utf8;
    // cd_ serves every call, so its conversion state is reset in case an earlier call failed
    // midway.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    length = static_cast<std::size_t>(outp - utf8);
#else
    (void)bytes;
    (void)n;
    return false;
#endif
    // A converter may map a byte to a control character, which XML does not allow.
    if (length == 0 || (length == 1 && static_cast<unsigned char>(utf8[0]) < 0x20))
        return false;
    // Only here is out touched, so each failure above leaves it unchanged.
    out.append(utf8, length);
    return true;
}

}  // namespace preview

// texts.h - the filter's own Japanese texts, as the code page 932 bytes the host reads.
// They are written as bytes whatever the encoding of the file around them; the source
// keeps them as escapes so that no editor or compiler setting can change them.
#pragma once

namespace exchange {

inline constexpr char kTooManyElements[] =  // 要素数オーバー, too many elements
    "\x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B";
inline constexpr char kEnvelopeLimit[] =  // 円の包絡処理の限度を越えました, the envelope's limit is exceeded
    "\x89\x7E\x82\xCC\x95\xEF\x97\x8D\x8F\x88\x97\x9D\x82\xCC\x8C\xC0\x93\x78\x82\xF0\x89\x7A\x82\xA6\x82\xDC\x82\xB5"
    "\x82\xBD";
inline constexpr char kTangent[] = "\x90\xDA\x89\x7E\x82\xA0\x82\xE8";               // 接円あり, tangent circles
inline constexpr char kTangentMaybe[] = "\x90\xDA\x89\x7E\x82\xA9\x82\xC8\x81\x48";  // 接円かな？, tangent circles?
inline constexpr char kTangentPerhaps[] =  // 接円ありかな？, tangent circles, perhaps?
    "\x90\xDA\x89\x7E\x82\xA0\x82\xE8\x82\xA9\x82\xC8\x81\x48";

}  // namespace exchange

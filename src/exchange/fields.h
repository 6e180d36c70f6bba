// fields.h - the numeric fields of a record, read as the conversions "%lf", "%d" and "%x"
// read them: white space skipped, then the longest number of the kind. A reader returns
// the text behind the number, or nullptr when no number stands there; the field is then
// left as it was, and so are the fields behind it.
#pragma once

namespace exchange {

const char* readReal(const char* p, double& v);
// Whole numbers out of range saturate to INT_MIN or INT_MAX.
const char* readInt(const char* p, int& v);
// Hexadecimal, an optional 0x included; out of range saturates to UINT_MAX, and the value
// is kept as the int with the same bits, as "%x" into an int would.
const char* readHex(const char* p, int& v);

// Reads fields one after the other, as "%lf %lf %d" does, until one does not parse.
inline const char* readField(const char* p, double& v)
{
    return readReal(p, v);
}
inline const char* readField(const char* p, int& v)
{
    return readInt(p, v);
}

template <typename... Fields> void scanFields(const char* p, Fields&... fields)
{
    (void)((p = readField(p, fields)) && ...);
}

}  // namespace exchange

// format.cpp - printf's conversions, formatted with std::to_chars, and "%.Nf" of the doubles
// that a drawing holds by an exact shortcut of its own.

#include "io/format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "io/charconv.h"

namespace io {

namespace {

// 5^p for p = 0 .. kShortcutPrecision.
constexpr std::uint64_t kPowersOfFive[]
    = {1,       5,       25,       125,       625,        3125,       15625,       78125,        390625,
       1953125, 9765625, 48828125, 244140625, 1220703125, 6103515625, 30517578125, 152587890625, 762939453125};
static_assert(sizeof kPowersOfFive / sizeof kPowersOfFive[0] == kShortcutPrecision + 1);

int bitLength(unsigned __int128 v)
{
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// The two digits of every number below 100, for writing digits two at a time.
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes q as decimal digits, at least `digits` of them, into out; returns the end.
char* writeDigits(char* out, unsigned __int128 q, int digits)
{
    char tmp[48];
    char* p = tmp + sizeof tmp;
    // Most values fit 64 bits, whose division is cheap; the rest take wide steps first.
    while (q > UINT64_MAX) {
        const unsigned __int128 next = q / 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * static_cast<int>(q - next * 100), 2);
        q = next;
    }
    auto small = static_cast<std::uint64_t>(q);
    // Eight digits at a time in 32 bits, whose chains of division are short.
    while (small >= 100000000) {
        auto eight = static_cast<std::uint32_t>(small % 100000000);
        small /= 100000000;
        for (int k = 0; k < 4; ++k) {
            p -= 2;
            std::memcpy(p, kDigitPairs + 2 * (eight % 100), 2);
            eight /= 100;
        }
    }
    auto rest = static_cast<std::uint32_t>(small);
    while (rest >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (rest >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * rest, 2);
    } else {
        *--p = static_cast<char>('0' + rest);
    }
    while (tmp + sizeof tmp - p < digits)
        *--p = '0';
    const auto n = static_cast<std::size_t>(tmp + sizeof tmp - p);
    std::memcpy(out, p, n);
    return out + n;
}

// 10^p for p = 0 .. 19, the most that 64 bits hold.
constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t& power : powers) {
        power = p;
        p *= 10;  // wraps after the last, unused
    }
    return powers;
}();

// The eight decimal digits of v (below 10^8), one in each byte of the result, the first in
// the lowest. v is split by 10^4, then 10^2, then 10 in all lanes of one word at once, each
// lane's quotient a product and a shift that are exact over the lane's range (x 10486 / 2^20
// for x / 100 below 10^4, x 103 / 2^10 for x / 10 below 100), so no lane spills into the next.
std::uint64_t eightDigits(std::uint32_t v)
{
    const std::uint64_t fours = (v / 10000) | static_cast<std::uint64_t>(v % 10000) << 32;
    const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007F;
    const std::uint64_t pairs = hundreds | (fours - hundreds * 100) << 16;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
    return tens | (pairs - tens * 10) << 8;
}

constexpr std::uint64_t kZeroDigits = 0x3030303030303030;  // '0' in every byte

// The eight bytes of the word at out, the lowest first (the compiler makes it one store).
void storeBytes(char* out, std::uint64_t word)
{
    for (int k = 0; k < 8; ++k)
        out[k] = static_cast<char>(word >> (8 * k));
}

// The shortcut, for the precision P where P is not negative: the filter writes its numbers at
// 12 and 6 places, and with the precision a constant its powers of five and ten fold into
// the code and its divisions become multiplications.
template <int P> char* formatFixedAt(char* first, char* last, double v, int precision)
{
    if constexpr (P >= 0)
        precision = P;
    // A double is m 2^e exactly; v 10^p is then m 5^p 2^(e+p), an integer times a power of
    // two, which 128 bits hold for the precisions the filter writes and all but huge values.
    // Rounding it to an integer, half to even, is exactly printf's rounding of v to p places.
    // The bits by a copy: the browser's standard library (emscripten's libc++) has no std::bit_cast.
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (precision < 0 || precision > kShortcutPrecision || biased == 0x7FF || last - first < 64)
        return doubleToChars(first, last, v, std::chars_format::fixed, precision).ptr;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
    const int e = biased == 0 ? -1074 : biased - 1075;
    const unsigned __int128 n = static_cast<unsigned __int128>(m) * kPowersOfFive[precision];
    const int shift = e + precision;
    unsigned __int128 q = 0;
    if (shift >= 0) {
        // From 2^126 on the shift would overflow: leave such values to to_chars.
        if (bitLength(n) + shift > 126)
            return doubleToChars(first, last, v, std::chars_format::fixed, precision).ptr;
        q = n << shift;
    } else if (-shift < 128) {
        // n / 2^k rounded half to even: n + 2^(k-1) - 1 carries into the quotient exactly when
        // the rest is above the half, and adding the quotient's last bit makes a tie round up
        // when it is odd. No branch: which way a number rounds cannot be predicted.
        const int k = -shift;
        const unsigned __int128 odd = (n >> k) & 1;
        q = (n + (static_cast<unsigned __int128>(1) << (k - 1)) - 1 + odd) >> k;
    }
    // Beyond 127 places below the point n / 2^k is far below a half: q stays 0.
    char* out = first;
    *out = '-';
    out += bits >> 63;
    // A drawing's numbers, below 10^8 with up to 16 places, go without a branch on their
    // digits, whose mispredictions would cost more than the digits: the whole part and the
    // places as words of eight digits, the whole part's leading zeros shifted out and the
    // places scaled to 16. The bytes written past the number's end are scratch, within the
    // 64 bytes of room.
    if (q <= UINT64_MAX && precision <= 16) {
        const auto digits = static_cast<std::uint64_t>(q);
        const std::uint64_t whole = digits / kPowersOfTen[precision];
        if (whole < 100000000) {
            const std::uint64_t wholeWord = eightDigits(static_cast<std::uint32_t>(whole));
            const int leadingZeros = std::countr_zero(wholeWord | std::uint64_t{1} << 56) / 8;  // the last digit stays
            storeBytes(out, (wholeWord + kZeroDigits) >> (8 * leadingZeros));
            out += 8 - leadingZeros;
            if (precision == 0)
                return out;
            *out++ = '.';
            const std::uint64_t places = (digits - whole * kPowersOfTen[precision]) * kPowersOfTen[16 - precision];
            storeBytes(out, eightDigits(static_cast<std::uint32_t>(places / 100000000)) + kZeroDigits);
            storeBytes(out + 8, eightDigits(static_cast<std::uint32_t>(places % 100000000)) + kZeroDigits);
            return out + precision;
        }
    }
    char all[48];
    char* end = writeDigits(all, q, precision + 1);
    const std::ptrdiff_t wholeDigits = (end - all) - precision;
    std::memcpy(out, all, static_cast<std::size_t>(wholeDigits));
    out += wholeDigits;
    if (precision > 0) {
        *out++ = '.';
        std::memcpy(out, all + wholeDigits, static_cast<std::size_t>(precision));
        out += precision;
    }
    return out;
}

}  // namespace

char* formatFixed(char* first, char* last, double v, int precision)
{
    switch (precision) {
    case 12:
        return formatFixedAt<12>(first, last, v, 12);
    case 6:
        return formatFixedAt<6>(first, last, v, 6);
    default:
        return formatFixedAt<-1>(first, last, v, precision);
    }
}

namespace {

// Writes one conversion; returns false when the argument does not fit it.
bool addArg(LineWriter& out, char conversion, int precision, const Arg& a)
{
    char* num = out.room(LineWriter::kNumberRoom);
    char* const last = num + LineWriter::kNumberRoom;
    std::to_chars_result r{num, std::errc{}};
    switch (conversion) {
    case 'd':
        if (a.kind == Arg::Int)
            r = std::to_chars(num, last, a.i);
        else if (a.kind == Arg::Unsigned)
            r = std::to_chars(num, last, a.u);
        else
            return false;
        break;
    case 'u':
    case 'x':
        if (a.kind != Arg::Int && a.kind != Arg::Unsigned)
            return false;
        // Like printf, a negative int is written as its unsigned bit pattern.
        r = std::to_chars(num, last, static_cast<unsigned>(a.kind == Arg::Int ? a.i : a.u),
                          conversion == 'x' ? 16 : 10);
        break;
    case 'f':
        if (a.kind != Arg::Real)
            return false;
        r.ptr = formatFixed(num, last, a.d, precision);
        break;
    case 's':
        if (a.kind != Arg::Text)
            return false;
        out.text(a.s);
        return true;
    default:
        return false;
    }
    if (r.ec != std::errc{})
        return false;
    out.advance(r.ptr);
    return true;
}

}  // namespace

void putFormatted(Stream& s, const char* format, std::initializer_list<Arg> args)
{
    LineWriter out(s);
    const Arg* a = args.begin();
    const char* p = format;
    while (*p != '\0') {
        const char* pct = std::strchr(p, '%');
        const std::size_t k = pct ? static_cast<std::size_t>(pct - p) : std::strlen(p);
        out.text(p, k);
        if (pct == nullptr)
            break;
        p = pct + 1;
        if (*p == '%') {
            out.text("%", 1);
            ++p;
            continue;
        }
        int precision = 6;
        if (*p == '.') {
            precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                precision = precision * 10 + (*p - '0');
        }
        const char conversion = *p;
        if (conversion != '\0')
            ++p;
        // The format was checked against the arguments where putf was called.
        (void)addArg(out, conversion, precision, *a++);
    }
}

}  // namespace io

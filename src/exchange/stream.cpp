// stream.cpp - buffered byte streams with the CR LF translation done here, once.

#include "exchange/stream.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

Stream fp, fpw, sout, serr;
IoFaults ioFaults;

static void reset(Stream& s, std::FILE* f, bool writing, bool console)
{
    s.file = f;
    s.failed = false;
    s.writing = writing;
    s.console = console;
    s.written = 0;
    s.pos = 0;
    s.len = 0;
}

void attachConsole()
{
#ifdef _WIN32
    // The console streams would otherwise add a CR of their own before every LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    reset(sout, stdout, true, true);
    reset(serr, stderr, true, true);
}

bool openRead(Stream& s, const char* name)
{
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr)
        return false;
    reset(s, f, false, false);
    return true;
}

bool openWrite(Stream& s, const char* name)
{
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr)
        return false;
    reset(s, f, true, false);
    return true;
}

static void flush(Stream& s)
{
    std::size_t n = s.len;
    s.len = 0;
    if (s.failed || n == 0)
        return;
    if (!s.console && ioFaults.writeLimit >= 0 && s.written + static_cast<long long>(n) > ioFaults.writeLimit) {
        n = static_cast<std::size_t>(ioFaults.writeLimit - s.written);
        s.failed = true;
    }
    if (std::fwrite(s.buf.data(), 1, n, s.file) != n)
        s.failed = true;
    s.written += static_cast<long long>(n);
    if (s.console && std::fflush(s.file) != 0)
        s.failed = true;
}

bool closeStream(Stream& s, bool sync)
{
    if (s.file == nullptr)
        return !s.failed;
    if (s.writing) {
        flush(s);
        if (std::fflush(s.file) != 0)
            s.failed = true;
    }
    if (sync && !s.failed) {
#ifdef _WIN32
        if (_commit(_fileno(s.file)) != 0)
            s.failed = true;
#else
        if (fsync(fileno(s.file)) != 0)
            s.failed = true;
#endif
    }
    if (std::fclose(s.file) != 0)
        s.failed = true;
    s.file = nullptr;
    return !s.failed;
}

// The fault hook's read budget: true when a read of n more bytes goes past it.
static bool overReadLimit(std::size_t n)
{
    if (ioFaults.readLimit < 0)
        return false;
    if (static_cast<long long>(n) > ioFaults.readLimit) {
        ioFaults.readLimit = 0;
        return true;
    }
    ioFaults.readLimit -= static_cast<long long>(n);
    return false;
}

// Loads the next part of the input into an emptied buffer; false at the end or on an error.
static bool refill(Stream& s)
{
    if (s.failed || s.file == nullptr)
        return false;
    s.pos = 0;
    s.len = std::fread(s.buf.data(), 1, s.buf.size(), s.file);
    if (s.len == 0) {
        if (std::ferror(s.file) || ioFaults.readFails)
            s.failed = true;
        return false;
    }
    if (ioFaults.readFails || overReadLimit(s.len)) {
        s.failed = true;
        s.len = 0;
        return false;
    }
    return true;
}

bool readRecord(Stream& s, Record& r)
{
    std::size_t n = 0;
    while (n < kRecordUnit) {
        if (s.pos == s.len && !refill(s))
            break;
        // Take the bytes up to the next CR or LF in one go.
        const char* p = s.buf.data() + s.pos;
        const std::size_t avail = std::min(s.len - s.pos, kRecordUnit - n);
        const void* lf = std::memchr(p, '\n', avail);
        std::size_t k = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : avail;
        if (const void* cr = std::memchr(p, '\r', k))
            k = static_cast<std::size_t>(static_cast<const char*>(cr) - p);
        std::memcpy(r.text.data() + n, p, k);
        n += k;
        s.pos += k;
        if (k == avail)
            continue;
        char c = s.buf[s.pos++];
        // A CR LF pair is one line feed; a CR on its own is an ordinary byte. The pair may
        // straddle a buffer refill, so the CR is only judged once the next byte is known.
        if (c == '\r' && (s.pos < s.len || refill(s)) && s.buf[s.pos] == '\n') {
            ++s.pos;
            c = '\n';
        }
        r.text[n++] = c;
        if (c == '\n')
            break;
    }
    r.text[n] = '\0';
    r.len = n;
    return n > 0;
}

static void putRaw(Stream& s, const char* bytes, std::size_t n)
{
    while (n > 0) {
        std::size_t room = s.buf.size() - s.len;
        std::size_t k = n < room ? n : room;
        std::memcpy(s.buf.data() + s.len, bytes, k);
        s.len += k;
        bytes += k;
        n -= k;
        if (s.len == s.buf.size())
            flush(s);
    }
}

static void putTranslated(Stream& s, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const void* lf = std::memchr(bytes, '\n', n);
        std::size_t k = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) : n;
        putRaw(s, bytes, k);
        if (lf == nullptr)
            break;
        putRaw(s, "\r\n", 2);
        bytes += k + 1;
        n -= k + 1;
    }
}

void put(Stream& s, const char* bytes, std::size_t n)
{
    if (s.file == nullptr || !s.writing)
        return;
    putTranslated(s, bytes, n);
    if (s.console)
        flush(s);
}

void put(Stream& s, const char* text)
{
    put(s, text, std::strlen(text));
}

// Writes one conversion of putf; returns false when the argument does not fit it.
static bool putArg(Stream& s, char conversion, int precision, const Arg& a)
{
    // Room for the longest fixed-point double: 309 digits, a sign, a point and decimals.
    char num[400];
    std::to_chars_result r{num, std::errc{}};
    switch (conversion) {
    case 'd':
        if (a.kind == Arg::Int || a.kind == Arg::Unsigned)
            r = a.kind == Arg::Int ? std::to_chars(num, num + sizeof num, a.i)
                                   : std::to_chars(num, num + sizeof num, a.u);
        else
            return false;
        break;
    case 'u':
    case 'x':
        if (a.kind != Arg::Int && a.kind != Arg::Unsigned)
            return false;
        // Like printf, a negative int is written as its unsigned bit pattern.
        r = std::to_chars(num, num + sizeof num, static_cast<unsigned>(a.kind == Arg::Int ? a.i : a.u),
                          conversion == 'x' ? 16 : 10);
        break;
    case 'f':
        if (a.kind != Arg::Real)
            return false;
        r = std::to_chars(num, num + sizeof num, a.d, std::chars_format::fixed, precision);
        break;
    case 's':
        if (a.kind != Arg::Text)
            return false;
        put(s, a.s);
        return true;
    default:
        return false;
    }
    if (r.ec != std::errc{})
        return false;
    putTranslated(s, num, static_cast<std::size_t>(r.ptr - num));
    return true;
}

void putf(Stream& s, const char* format, std::initializer_list<Arg> args)
{
    if (s.file == nullptr || !s.writing)
        return;
    const Arg* a = args.begin();
    const char* p = format;
    while (*p != '\0') {
        const char* pct = std::strchr(p, '%');
        std::size_t k = pct ? static_cast<std::size_t>(pct - p) : std::strlen(p);
        putTranslated(s, p, k);
        if (pct == nullptr)
            break;
        p = pct + 1;
        if (*p == '%') {
            putRaw(s, "%", 1);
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
        const bool ok = a != args.end() && putArg(s, conversion, precision, *a);
        assert(ok && "putf: format and arguments disagree");
        (void)ok;
        if (a != args.end())
            ++a;
    }
    assert(a == args.end() && "putf: more arguments than conversions");
    if (s.console)
        flush(s);
}

bool canOpenForWriting(const char* name)
{
    std::FILE* f = std::fopen(name, "r+b");
    if (f == nullptr)
        return false;
    return std::fclose(f) == 0;
}

#ifdef _WIN32
bool replaceFile(const char* from, const char* to)
{
    // The host may still hold its file open for a moment after starting the filter, and
    // Windows refuses to replace an open file: give it a second before giving up.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD e = GetLastError();
        if (e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED && e != ERROR_LOCK_VIOLATION)
            return false;
        Sleep(50);
    }
    return false;
}

bool storedAs(const char* name)
{
    WIN32_FIND_DATAA found;
    const HANDLE h = FindFirstFileA(name, &found);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return std::strcmp(found.cFileName, name) == 0;
}
#else
bool storedAs(const char*)
{
    return false;
}

bool replaceFile(const char* from, const char* to)
{
    // The result takes the place of the host's file, and so its permissions.
    struct stat st;
    if (stat(to, &st) == 0)
        (void)chmod(from, st.st_mode & 07777);
    return std::rename(from, to) == 0;
}
#endif

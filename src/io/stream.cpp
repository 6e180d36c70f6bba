// stream.cpp - buffered byte streams with the CR LF translation done here, once.

#include "io/stream.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace io {

void Stream::reset(std::FILE* f, bool writing, bool console, Faults* faults)
{
    file_ = f;
    faults_ = faults;
    failed_ = false;
    writing_ = writing;
    console_ = console;
    owned_ = false;
    written_ = 0;
    pos_ = 0;
    len_ = 0;
    if (!buf_)
        buf_.reset(new char[kStreamBuffer]);
}

void Stream::attachConsole(std::FILE* f)
{
#ifdef _WIN32
    // The console streams would otherwise add a CR of their own before every LF.
    _setmode(_fileno(f), _O_BINARY);
#endif
    reset(f, true, true, nullptr);
}

void Stream::attachInput(std::FILE* f)
{
    reset(f, false, false, nullptr);
}

bool Stream::open(const char* name, bool writing, Faults* faults)
{
    close();
    std::FILE* f = std::fopen(name, writing ? "wb" : "rb");
    if (f == nullptr)
        return false;
    reset(f, writing, false, faults);
    owned_ = true;
    return true;
}

void Stream::flush()
{
    std::size_t n = len_;
    len_ = 0;
    if (failed_ || n == 0)
        return;
    if (faults_ != nullptr && faults_->writeLimit >= 0 && written_ + static_cast<long long>(n) > faults_->writeLimit) {
        n = static_cast<std::size_t>(faults_->writeLimit - written_);
        failed_ = true;
    }
    if (std::fwrite(buf_.get(), 1, n, file_) != n)
        failed_ = true;
    written_ += static_cast<long long>(n);
    if (console_ && std::fflush(file_) != 0)
        failed_ = true;
}

bool Stream::close(bool sync)
{
    if (file_ == nullptr)
        return !failed_;
    if (writing_) {
        flush();
        if (std::fflush(file_) != 0)
            failed_ = true;
    }
    if (!owned_) {
        if (!console_)
            file_ = nullptr;
        return !failed_;
    }
    if (sync && !failed_) {
#ifdef _WIN32
        if (_commit(_fileno(file_)) != 0)
            failed_ = true;
#else
        if (fsync(fileno(file_)) != 0)
            failed_ = true;
#endif
    }
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
    return !failed_;
}

// The fault hook's read budget: true when a read of n more bytes goes past it.
bool Stream::overReadLimit(std::size_t n)
{
    if (faults_ == nullptr || faults_->readLimit < 0)
        return false;
    if (static_cast<long long>(n) > faults_->readLimit) {
        faults_->readLimit = 0;
        return true;
    }
    faults_->readLimit -= static_cast<long long>(n);
    return false;
}

// Loads the next part of the input into an emptied buffer; false at the end or on an error.
bool Stream::refill()
{
    if (failed_ || file_ == nullptr || writing_)
        return false;
    const bool readFails = faults_ != nullptr && faults_->readFails;
    pos_ = 0;
    len_ = std::fread(buf_.get(), 1, kStreamBuffer, file_);
    if (len_ == 0) {
        if (std::ferror(file_) || readFails)
            failed_ = true;
        return false;
    }
    if (readFails || overReadLimit(len_)) {
        failed_ = true;
        len_ = 0;
        return false;
    }
    return true;
}

bool Stream::readRecord(Record& r)
{
    std::size_t n = 0;
    while (n < kRecordUnit) {
        if (pos_ == len_ && !refill())
            break;
        // Take the bytes up to the next CR or LF in one go.
        const char* p = buf_.get() + pos_;
        const std::size_t avail = std::min(len_ - pos_, kRecordUnit - n);
        const void* lf = std::memchr(p, '\n', avail);
        std::size_t k = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : avail;
        if (const void* cr = std::memchr(p, '\r', k))
            k = static_cast<std::size_t>(static_cast<const char*>(cr) - p);
        std::memcpy(r.text.data() + n, p, k);
        n += k;
        pos_ += k;
        if (k == avail)
            continue;
        char c = buf_[pos_++];
        // A CR LF pair is one line feed; a CR on its own is an ordinary byte. The pair may
        // straddle a buffer refill, so the CR is only judged once the next byte is known.
        if (c == '\r' && (pos_ < len_ || refill()) && buf_[pos_] == '\n') {
            ++pos_;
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

void Stream::putRaw(const char* bytes, std::size_t n)
{
    while (n > 0) {
        const std::size_t room = kStreamBuffer - len_;
        const std::size_t k = n < room ? n : room;
        std::memcpy(buf_.get() + len_, bytes, k);
        len_ += k;
        bytes += k;
        n -= k;
        if (len_ == kStreamBuffer)
            flush();
    }
}

void Stream::put(const char* bytes, std::size_t n)
{
    if (file_ == nullptr || !writing_)
        return;
    while (n > 0) {
        const void* lf = std::memchr(bytes, '\n', n);
        const std::size_t k = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) : n;
        putRaw(bytes, k);
        if (lf == nullptr)
            break;
        putRaw("\r\n", 2);
        bytes += k + 1;
        n -= k + 1;
    }
    if (console_)
        flush();
}

void Stream::put(const char* text)
{
    put(text, std::strlen(text));
}

}  // namespace io

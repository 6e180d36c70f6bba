// stream.cpp - buffered byte streams, and the CR LF of the lines written done here, once.

#include "io/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace io {

namespace {

// Early write-back starts a piece of this many bytes at a time: the file system allocates
// and sends each piece as a whole. Measured with tools/bench-filter, pieces of 0.5 to 2 MiB
// did best; each 64 KiB block on its own was slower than no early write-back at all.
constexpr long long kWriteBackPiece = 1 << 20;

// The descriptor of a standard stream, switched to bytes: on Windows the C library would
// otherwise add a CR of its own before every LF, and drop the CR of every CR LF read.
int binaryDescriptor(std::FILE* f)
{
#ifdef _WIN32
    _setmode(_fileno(f), _O_BINARY);
    return _fileno(f);
#else
    return fileno(f);
#endif
}

}  // namespace

void Digest::mix(std::uint64_t word)
{
    hash_ ^= word * 0xC2B2AE3D27D4EB4Full;
    hash_ = ((hash_ << 31) | (hash_ >> 33)) * 0x9E3779B97F4A7C15ull;
}

void Digest::add(const char* bytes, std::size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + n;
    while (p != end) {
        if (length_ % 8 == 0 && end - p >= 8) {
            // A whole word at once, its bytes in the same order on every platform.
            std::uint64_t word = 0;
            for (int k = 7; k >= 0; --k)
                word = (word << 8) | p[k];
            mix(word);
            p += 8;
            length_ += 8;
            continue;
        }
        pending_ |= std::uint64_t{*p++} << (8 * (length_ % 8));
        if (++length_ % 8 == 0) {
            mix(pending_);
            pending_ = 0;
        }
    }
}

std::uint64_t Digest::value() const
{
    Digest last = *this;
    last.mix(pending_ ^ length_);
    return last.hash_;
}

void Stream::markFailed()
{
    if (!failed_)
        error_ = errno;
    failed_ = true;
}

void Stream::reset(int fd, bool writing, bool console, const FileCalls& calls)
{
    fd_ = fd;
    calls_ = &calls;
    failed_ = false;
    error_ = 0;
    digesting_ = false;
    digest_ = Digest();
    writing_ = writing;
    console_ = console;
    owned_ = false;
    writeBackEarly_ = false;
    written_ = 0;
    writtenBack_ = 0;
    pos_ = 0;
    len_ = 0;
    if (!buf_)
        buf_.reset(new char[kStreamBuffer]);
}

void Stream::attachConsole(std::FILE* f)
{
    // Whatever the C library holds for the stream goes out first; from here on the stream
    // writes to the descriptor itself.
    (void)std::fflush(f);
    reset(binaryDescriptor(f), true, true, FileCalls::system());
}

void Stream::attachInput(std::FILE* f)
{
    reset(binaryDescriptor(f), false, false, FileCalls::system());
}

void Stream::attachOutput(std::FILE* f)
{
    (void)std::fflush(f);
    reset(binaryDescriptor(f), true, false, FileCalls::system());
}

bool Stream::open(const char* name, bool writing, const FileCalls& calls)
{
    close();
    const int fd = calls.open(name, writing);
    if (fd < 0)
        return false;
    reset(fd, writing, false, calls);
    owned_ = true;
    return true;
}

void Stream::adoptForReading(int descriptor, const FileCalls& calls)
{
    close();
    reset(descriptor, false, false, calls);
    owned_ = true;
}

void Stream::adoptForWriting(int descriptor, const FileCalls& calls)
{
    close();
    reset(descriptor, true, false, calls);
    owned_ = true;
}

bool Stream::writeAll(const char* bytes, std::size_t n)
{
    while (n > 0) {
        const long long k = calls_->write(fd_, bytes, n);
        if (k <= 0)
            return false;
        bytes += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

void Stream::flush()
{
    const std::size_t n = len_;
    len_ = 0;
    if (failed_ || n == 0)
        return;
    if (!writeAll(buf_.get(), n))
        markFailed();
    written_ += static_cast<long long>(n);
    if (writeBackEarly_ && !failed_ && written_ - writtenBack_ >= kWriteBackPiece) {
        calls_->startWriteBack(fd_, writtenBack_, static_cast<std::size_t>(written_ - writtenBack_));
        writtenBack_ = written_;
    }
}

bool Stream::rewind()
{
    if (fd_ < 0 || console_)
        return false;
    pos_ = 0;
    len_ = 0;
    written_ = 0;
    writtenBack_ = 0;
    digest_ = Digest();
    if (!calls_->seekToStart(fd_, writing_))
        markFailed();
    return !failed_;
}

bool Stream::close(bool sync)
{
    if (fd_ < 0)
        return !failed_;
    if (writing_)
        flush();
    if (!owned_) {
        if (!console_)
            fd_ = -1;
        return !failed_;
    }
    if (sync && !failed_ && !calls_->sync(fd_))
        markFailed();
    if (!calls_->close(fd_))
        markFailed();
    fd_ = -1;
    return !failed_;
}

bool Stream::forceToDisk()
{
    if (fd_ >= 0 && writing_) {
        flush();
        if (!failed_ && !calls_->sync(fd_))
            markFailed();
    }
    return !failed_;
}

// Loads the next part of the input into an emptied buffer; false at the end or on an error.
bool Stream::refill()
{
    if (failed_ || fd_ < 0 || writing_)
        return false;
    pos_ = 0;
    len_ = 0;
    const long long got = calls_->read(fd_, buf_.get(), kStreamBuffer);
    if (got < 0) {
        markFailed();
        return false;
    }
    len_ = static_cast<std::size_t>(got);
    if (digesting_)
        digest_.add(buf_.get(), len_);
    return got > 0;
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
    if (fd_ < 0 || !writing_)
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

std::size_t Stream::readBytes(char* into, std::size_t n)
{
    if (pos_ == len_ && !refill())
        return 0;
    const std::size_t k = std::min(n, len_ - pos_);
    std::memcpy(into, buf_.get() + pos_, k);
    pos_ += k;
    return k;
}

void Stream::putBytes(const char* bytes, std::size_t n)
{
    if (fd_ < 0 || !writing_)
        return;
    putRaw(bytes, n);
    if (console_)
        flush();
}

}  // namespace io

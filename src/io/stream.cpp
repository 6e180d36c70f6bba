// stream.cpp - buffered byte streams with the CR LF translation done here, once.

#include "io/stream.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace io {

namespace {

// The descriptor calls of the platform, retried where a signal interrupts them.
#ifdef _WIN32
int openFile(const char* name, bool writing)
{
    const int flags = writing ? _O_WRONLY | _O_CREAT | _O_TRUNC : _O_RDONLY;
    return _open(name, flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
long long readSome(int fd, char* bytes, std::size_t n)
{
    return _read(fd, bytes, static_cast<unsigned>(n));
}
long long writeSome(int fd, const char* bytes, std::size_t n)
{
    return _write(fd, bytes, static_cast<unsigned>(n));
}
bool syncFile(int fd)
{
    return _commit(fd) == 0;
}
bool closeFile(int fd)
{
    return _close(fd) == 0;
}
bool seekToStart(int fd, bool empty)
{
    return (!empty || _chsize(fd, 0) == 0) && _lseeki64(fd, 0, SEEK_SET) == 0;
}
void startWriteBack(int, long long, std::size_t) {}
#else
int openFile(const char* name, bool writing)
{
    const int flags = writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    int fd;
    while ((fd = ::open(name, flags | O_CLOEXEC, 0666)) < 0 && errno == EINTR) {}
    return fd;
}
long long readSome(int fd, char* bytes, std::size_t n)
{
    ssize_t k;
    while ((k = ::read(fd, bytes, n)) < 0 && errno == EINTR) {}
    return k;
}
long long writeSome(int fd, const char* bytes, std::size_t n)
{
    ssize_t k;
    while ((k = ::write(fd, bytes, n)) < 0 && errno == EINTR) {}
    return k;
}
bool syncFile(int fd)
{
    return ::fsync(fd) == 0;
}
bool closeFile(int fd)
{
    // Not retried: after EINTR the descriptor is gone on Linux.
    return ::close(fd) == 0;
}
bool seekToStart(int fd, bool empty)
{
    return (!empty || ::ftruncate(fd, 0) == 0) && ::lseek(fd, 0, SEEK_SET) == 0;
}
void startWriteBack([[maybe_unused]] int fd, [[maybe_unused]] long long offset, [[maybe_unused]] std::size_t n)
{
// emscripten's C library declares it and has no such call: its files are in memory.
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)
    // Only a hint: a write that fails on its way to the disk fails the forced write too.
    (void)::sync_file_range(fd, offset, static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
#endif
}
#endif

// Early write-back starts a piece of this many bytes at a time: the file system allocates
// and sends each piece as a whole. Measured with tools/bench-filter, pieces of 0.5 to 2 MiB
// did best; each 64 KiB block on its own was slower than no early write-back at all.
constexpr long long kWriteBackPiece = 1 << 20;

bool writeAll(int fd, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const long long k = writeSome(fd, bytes, n);
        if (k <= 0)
            return false;
        bytes += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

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

void Stream::reset(int fd, bool writing, bool console, Faults* faults)
{
    fd_ = fd;
    faults_ = faults;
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
    records_ = 0;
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
    reset(binaryDescriptor(f), true, true, nullptr);
}

void Stream::attachInput(std::FILE* f)
{
    reset(binaryDescriptor(f), false, false, nullptr);
}

void Stream::attachOutput(std::FILE* f)
{
    (void)std::fflush(f);
    reset(binaryDescriptor(f), true, false, nullptr);
}

bool Stream::open(const char* name, bool writing, Faults* faults)
{
    close();
    const int fd = openFile(name, writing);
    if (fd < 0)
        return false;
    reset(fd, writing, false, faults);
    owned_ = true;
    return true;
}

void Stream::adoptForReading(int descriptor, Faults* faults)
{
    close();
    reset(descriptor, false, false, faults);
    owned_ = true;
}

void Stream::adoptForWriting(int descriptor, Faults* faults)
{
    close();
    reset(descriptor, true, false, faults);
    owned_ = true;
}

void Stream::flush()
{
    std::size_t n = len_;
    len_ = 0;
    if (failed_ || n == 0)
        return;
    if (faults_ != nullptr && faults_->writeLimit >= 0 && written_ + static_cast<long long>(n) > faults_->writeLimit) {
        n = static_cast<std::size_t>(faults_->writeLimit - written_);
        errno = ENOSPC;
        markFailed();
    }
    if (!writeAll(fd_, buf_.get(), n))
        markFailed();
    written_ += static_cast<long long>(n);
    if (writeBackEarly_ && !failed_ && written_ - writtenBack_ >= kWriteBackPiece) {
        startWriteBack(fd_, writtenBack_, static_cast<std::size_t>(written_ - writtenBack_));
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
    records_ = 0;
    digest_ = Digest();
    if (!seekToStart(fd_, writing_))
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
    if (sync && !failed_ && !syncFile(fd_))
        markFailed();
    if (!closeFile(fd_))
        markFailed();
    fd_ = -1;
    return !failed_;
}

bool Stream::forceToDisk()
{
    if (fd_ >= 0 && writing_) {
        flush();
        if (!failed_ && !syncFile(fd_))
            markFailed();
    }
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
    if (failed_ || fd_ < 0 || writing_)
        return false;
    const bool readFails = faults_ != nullptr && faults_->readFails;
    pos_ = 0;
    len_ = 0;
    const long long got = readSome(fd_, buf_.get(), kStreamBuffer);
    if (got < 0 || readFails || (got > 0 && overReadLimit(static_cast<std::size_t>(got)))) {
        if (got >= 0)
            errno = EIO;
        markFailed();
        return false;
    }
    len_ = static_cast<std::size_t>(got);
    if (digesting_)
        digest_.add(buf_.get(), len_);
    return got > 0;
}

bool Stream::readRecord(Record& r)
{
    std::size_t n = 0;
    while (n < kRecordUnit) {
        if (pos_ == len_ && !refill())
            break;
        const char* p = buf_.get() + pos_;
        const std::size_t left = len_ - pos_;
        const std::size_t room = std::min(left, kRecordUnit - n);
        // A CR LF pair is one line feed and a CR on its own an ordinary byte, so only the
        // line feed is looked for, one byte past the record's room: a CR in its last place
        // and the LF behind it still end the line there.
        if (const void* lf = std::memchr(p, '\n', std::min(left, room + 1))) {
            const auto k = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
            const bool pair = k > 0 && p[k - 1] == '\r';
            if (pair || k < room) {
                const std::size_t bytes = pair ? k - 1 : k;
                std::memcpy(r.text.data() + n, p, bytes);
                n += bytes;
                r.text[n++] = '\n';
                pos_ += k + 1;
                break;
            }
        }
        // No line end within reach. A CR at the end of the buffer is judged once the next
        // byte is known: the pair may straddle a refill.
        const bool crAtEnd = room == left && p[room - 1] == '\r';
        const std::size_t bytes = crAtEnd ? room - 1 : room;
        std::memcpy(r.text.data() + n, p, bytes);
        n += bytes;
        pos_ += room;
        if (crAtEnd) {
            if (refill() && buf_[0] == '\n') {
                pos_ = 1;
                r.text[n++] = '\n';
                break;
            }
            r.text[n++] = '\r';
        }
    }
    r.text[n] = '\0';
    r.len = n;
    if (n == 0)
        return false;
    // Whether a full record without a line end is followed by more of its line is known
    // only from the next byte, which the next record reads from the buffer anyway.
    r.endsInput = r.text[n - 1] != '\n' && pos_ == len_ && !refill();
    ++records_;
    return true;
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

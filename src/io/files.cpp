// files.cpp - the platform's file operations behind the host protocol.

#include "io/files.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#endif

namespace io {

namespace {

// The temporary names of createBeside: the name, the mark and this many letters or digits.
constexpr std::size_t kTemporaryLetters = 6;
// Tries of a name that is taken before giving up: one in 62^6 is taken by chance.
constexpr int kTemporaryTries = 100;

// splitmix64: the letters of a temporary name, from a seed drawn from the process and the
// clock, so that runs started at once draw apart.
std::string temporaryLetters(unsigned long long& state)
{
    constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    std::string letters;
    for (std::size_t k = 0; k < kTemporaryLetters; ++k, z /= 62)
        letters += kLetters[z % 62];
    return letters;
}

unsigned long long temporarySeed(unsigned long long process)
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return process * 0x100000001B3ull ^ static_cast<unsigned long long>(now);
}

bool isTemporaryName(std::string_view entry, std::string_view prefix)
{
    if (entry.size() != prefix.size() + kTemporaryLetters || entry.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : entry.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Where the file's own name begins in name, behind its directory.
std::size_t baseOf(const std::string& name)
{
#ifdef _WIN32
    const std::size_t k = name.find_last_of("/\\:");
#else
    const std::size_t k = name.rfind('/');
#endif
    return k == std::string::npos ? 0 : k + 1;
}

}  // namespace

bool canOpenForReading(const char* name)
{
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr)
        return false;
    return std::fclose(f) == 0;
}

bool renameFile(const char* from, const char* to)
{
    return std::rename(from, to) == 0;
}

#ifdef _WIN32
namespace {

bool heldByAnother(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The directory's lasting name: its volume's GUID and its path there, whatever drive letter,
// share or relative path leads to it; upper-cased, as the file system finds it under any case.
std::wstring directoryIdentity()
{
    std::wstring path(32768, L'\0');
    DWORD n = 0;
    const HANDLE dir = CreateFileW(L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir != INVALID_HANDLE_VALUE) {
        for (const DWORD volume : {VOLUME_NAME_GUID, VOLUME_NAME_DOS}) {
            n = GetFinalPathNameByHandleW(dir, path.data(), static_cast<DWORD>(path.size()),
                                          FILE_NAME_NORMALIZED | volume);
            if (n > 0 && n < path.size())
                break;
            n = 0;
        }
        CloseHandle(dir);
    }
    if (n == 0)
        n = GetFullPathNameW(L".", static_cast<DWORD>(path.size()), path.data(), nullptr);
    if (n == 0 || n >= path.size())
        return {};
    path.resize(n);
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), static_cast<int>(n), path.data(), static_cast<int>(n));
    return path;
}

FileState stateFrom(const BY_HANDLE_FILE_INFORMATION& i)
{
    const auto wide = [](DWORD high, DWORD low) { return (static_cast<unsigned long long>(high) << 32) | low; };
    return {i.dwVolumeSerialNumber, wide(i.nFileIndexHigh, i.nFileIndexLow), wide(i.nFileSizeHigh, i.nFileSizeLow),
            static_cast<long long>(wide(i.ftLastWriteTime.dwHighDateTime, i.ftLastWriteTime.dwLowDateTime))};
}

// A regular file with one name, not a link: a file that a leftover's or a temporary name
// may be removed as.
bool plainFile(HANDLE h, FileState& state)
{
    BY_HANDLE_FILE_INFORMATION i;
    if (!GetFileInformationByHandle(h, &i))
        return false;
    state = stateFrom(i);
    return (i.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0
        && i.nNumberOfLinks == 1;
}

// The entry under name itself, a link not followed, opened to be looked at and perhaps
// removed; shared as given.
HANDLE openEntry(const char* name, DWORD access, DWORD share)
{
    return CreateFileA(name, access | FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool removeOnClose(HANDLE h)
{
    FILE_DISPOSITION_INFO remove{TRUE};
    return SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove) != 0;
}

int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

// Opened without any sharing, a file is opened only when nobody holds it: a live run's
// temporary file is not.
void removeLeftovers(const std::string& directory, const std::string& prefix, const FileState& keep)
{
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA((directory + prefix + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!isTemporaryName(found.cFileName, prefix))
            continue;
        const HANDLE h = openEntry((directory + found.cFileName).c_str(), DELETE, 0);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        FileState state;
        if (plainFile(h, state) && !state.isSameFile(keep))
            (void)removeOnClose(h);
        CloseHandle(h);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

}  // namespace

bool stateOf(int fd, FileState& state)
{
    const intptr_t h = _get_osfhandle(fd);
    BY_HANDLE_FILE_INFORMATION i;
    if (h == -1 || !GetFileInformationByHandle(reinterpret_cast<HANDLE>(h), &i))
        return false;
    state = stateFrom(i);
    return true;
}

Replaceable canBeReplaced(const char* name)
{
    // Opened for no access, only to be looked at; a link is followed to what it names.
    const HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Replaceable::Yes;
    BY_HANDLE_FILE_INFORMATION i;
    const bool file = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &i)
        && (i.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(h);
    return file ? Replaceable::Yes : Replaceable::NoRegularFile;
}

int createBeside(const char* name, const char* mark, const FileState& keep, std::string& temporary, FileState& made)
{
    const std::string path = name;
    const std::size_t base = baseOf(path);
    removeLeftovers(path.substr(0, base), path.substr(base) + mark, keep);
    unsigned long long seed = temporarySeed(GetCurrentProcessId());
    for (int k = 0; k < kTemporaryTries; ++k) {
        temporary = path + mark + temporaryLetters(seed);
        // Not shared for writing, the file is no other run's to write into or to take for
        // a leftover; shared for removal, it can be renamed while it is open.
        const HANDLE h = CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD e = GetLastError();
            errno = errnoOf(e);
            if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS)
                continue;
            return -1;
        }
        BY_HANDLE_FILE_INFORMATION i;
        const int fd = GetFileInformationByHandle(h, &i)
            ? _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY)
            : -1;
        if (fd < 0) {
            (void)removeOnClose(h);
            CloseHandle(h);
            errno = EIO;
            return -1;
        }
        made = stateFrom(i);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

bool removeIfStill(const char* name, const FileState& made)
{
    const HANDLE h = openEntry(name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FileState state;
    const bool removed = plainFile(h, state) && state.isSameFile(made) && removeOnClose(h);
    CloseHandle(h);
    return removed;
}

bool renameIfStill(const char* name, const FileState& made, const char* to, Clock::time_point giveUpAt)
{
    const HANDLE h = openEntry(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FileState state;
    const bool still = plainFile(h, state) && state.isSameFile(made);
    CloseHandle(h);
    return still && replaceFile(name, to, giveUpAt);
}

int openRegularFile(const char* name)
{
    // A directory is told before the open, which would fail on it as a denied access.
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return -1;
    const int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0)
        return -1;
    struct _stat64 st;
    if (_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG)
        return fd;
    _close(fd);
    return -1;
}

bool makeStandardStreamsValid()
{
    for (int fd = 0; fd <= 2; ++fd) {
        const intptr_t handle = _get_osfhandle(fd);
        if (handle != -1 && handle != -2)
            continue;
        const int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (null < 0)
            return false;
        if (null != fd) {
            const bool moved = _dup2(null, fd) == 0;
            _close(null);
            if (!moved)
                return false;
        }
    }
    return true;
}

bool canOpenForWriting(const char* name, Clock::time_point giveUpAt)
{
    // The host may still hold its file open for a moment after starting the filter.
    for (;;) {
        const HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return CloseHandle(h) != 0;
        if (!heldByAnother(GetLastError()) || Clock::now() >= giveUpAt)
            return false;
        Sleep(50);
    }
}

bool replaceFile(const char* from, const char* to, Clock::time_point giveUpAt)
{
    // Windows refuses to replace a file that is open without FILE_SHARE_DELETE, and says
    // so as a denied access.
    for (;;) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD e = GetLastError();
        if ((!heldByAnother(e) && e != ERROR_ACCESS_DENIED) || Clock::now() >= giveUpAt)
            return false;
        Sleep(50);
    }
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

bool entryExists(const char* name)
{
    return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

bool isRegularFile(const char* name)
{
    const DWORD a = GetFileAttributesA(name);
    return a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool copyPermissions(int, int)
{
    return true;
}

int openOwnFile(const char* name)
{
    // Not shared for writing: while it is written, nobody else writes into it.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_DELETE;
    // The link itself is opened, not what it points to.
    HANDLE h = CreateFileA(name, GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(h, &info)) {
            CloseHandle(h);
            return -1;
        }
        const bool ownFile = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && info.nNumberOfLinks == 1;
        if (ownFile && SetEndOfFile(h)) {
            const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
            if (fd < 0)
                CloseHandle(h);
            return fd;
        }
        CloseHandle(h);
        if (ownFile || !DeleteFileA(name))
            return -1;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return -1;
    }
    h = CreateFileA(name, GENERIC_WRITE, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0)
        CloseHandle(h);
    return fd;
}

// A named mutex, its name drawn from the directory's identity: the system releases it when
// its holder dies, and it is no file. A directory handle opened without sharing would be no
// good lock. Measured under Wine: such a handle does keep a second one out and lets files be
// created and renamed inside, but while it is held nobody can list the directory (the
// lookup of the exchange file's spelling fails) or make it their current directory, and a
// process cannot open its own current directory so at all, since it holds it open already.
DirectoryLock::Outcome DirectoryLock::lock(std::chrono::milliseconds patience)
{
    const std::wstring identity = directoryIdentity();
    if (identity.empty())
        return Outcome::Unavailable;
    // Object names are short and take no backslash: the name holds a hash of the identity.
    unsigned long long hash = 14695981039346656037ull;  // 64-bit FNV-1a
    for (const wchar_t c : identity)
        hash = (hash ^ static_cast<unsigned long long>(c)) * 1099511628211ull;
    wchar_t name[64];
    swprintf(name, 64, L"Global\\sotowa-directory-%016llx", hash);
    mutex_ = CreateMutexW(nullptr, FALSE, name);
    if (mutex_ == nullptr)
        return Outcome::Unavailable;
    const DWORD waited = WaitForSingleObject(mutex_, static_cast<DWORD>(patience.count()));
    // An abandoned mutex is one whose run has died: the lock is ours.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        held_ = true;
        return Outcome::Held;
    }
    return waited == WAIT_TIMEOUT ? Outcome::Busy : Outcome::Unavailable;
}

bool DirectoryLock::syncEntries()
{
    return true;
}

bool syncDirectoryOf(const char*)
{
    return true;
}

DirectoryLock::~DirectoryLock()
{
    if (held_)
        ReleaseMutex(mutex_);
    if (mutex_ != nullptr)
        CloseHandle(mutex_);
}
#else
bool makeStandardStreamsValid()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open, so the null device takes exactly this descriptor.
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null != fd) {
            if (null >= 0)
                close(null);
            return false;
        }
    }
    return true;
}

int openRegularFile(const char* name)
{
    // Looked at first, so that no device is opened at all; checked again on what was opened,
    // which may have taken the name meanwhile.
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    int fd;
    while ((fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == EINTR) {}
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0)
        return fd;
    close(fd);
    return -1;
}

bool canOpenForWriting(const char* name, Clock::time_point)
{
    // Not blocking: a FIFO put under the name during the run would hold it for ever.
    const int fd = open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 && close(fd) == 0;
}

bool replaceFile(const char* from, const char* to, Clock::time_point)
{
    return std::rename(from, to) == 0;
}

bool copyPermissions(int from, int to)
{
    struct stat st;
    return fstat(from, &st) == 0 && fchmod(to, st.st_mode & 0777) == 0;
}

bool storedAs(const char* name)
{
    struct stat st;
    if (lstat(name, &st) != 0)
        return false;
    // Where case counts the lookup has answered already; where it does not, the listing
    // tells the spelling. A directory that cannot be listed keeps the name as found.
    DIR* dir = opendir(".");
    if (dir == nullptr)
        return true;
    bool found = false;
    while (const dirent* e = readdir(dir))
        if (std::strcmp(e->d_name, name) == 0) {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}

bool entryExists(const char* name)
{
    struct stat st;
    return lstat(name, &st) == 0;
}

bool isRegularFile(const char* name)
{
    struct stat st;
    return lstat(name, &st) == 0 && S_ISREG(st.st_mode);
}

int openOwnFile(const char* name)
{
    // Not blocking: a FIFO under the name would hold the run until a reader came.
    const int fd = open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (regular && st.st_nlink == 1 && ftruncate(fd, 0) == 0 && fcntl(fd, F_SETFL, 0) == 0)
            return fd;
        close(fd);
        // A second name of another file goes; anything else that is there stays, refused.
        if (!regular || st.st_nlink == 1 || unlink(name) != 0)
            return -1;
    } else if (errno == ELOOP) {
        // O_NOFOLLOW met a symbolic link.
        if (unlink(name) != 0)
            return -1;
    } else if (errno != ENOENT) {
        return -1;
    }
    return open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

namespace {

FileState stateFrom(const struct stat& st)
{
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Whether name, a link not followed, is still the regular file made.
bool stillAt(const char* name, const FileState& made)
{
    struct stat st;
    return lstat(name, &st) == 0 && S_ISREG(st.st_mode) && stateFrom(st).isSameFile(made);
}

// A live run holds a lock on its temporary file, so a leftover is one that nobody locks;
// looked at before it is opened, no device or FIFO is opened at all.
void removeLeftovers(const std::string& directory, const std::string& prefix, const FileState& keep)
{
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* e = readdir(dir)) {
        if (!isTemporaryName(e->d_name, prefix))
            continue;
        const std::string path = directory + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1
            || stateFrom(st).isSameFile(keep))
            continue;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const FileState seen = stateFrom(st);
        if (fstat(fd, &st) == 0 && stateFrom(st).isSameFile(seen) && flock(fd, LOCK_EX | LOCK_NB) == 0
            && stillAt(path.c_str(), seen))
            (void)unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

}  // namespace

bool stateOf(int fd, FileState& state)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    state = stateFrom(st);
    return true;
}

Replaceable canBeReplaced(const char* name)
{
    struct stat st;
    if (lstat(name, &st) != 0)
        return Replaceable::Yes;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return Replaceable::NoRegularFile;
    if (stat(name, &st) != 0)
        return Replaceable::Yes;
    if (!S_ISREG(st.st_mode))
        return Replaceable::NoRegularFile;
    for (int fd = 0; fd <= 2; ++fd) {
        FileState stream;
        if (stateOf(fd, stream) && stream.isSameFile(stateFrom(st)))
            return Replaceable::StandardStream;
    }
    return Replaceable::Yes;
}

int createBeside(const char* name, const char* mark, const FileState& keep, std::string& temporary, FileState& made)
{
    const std::string path = name;
    const std::size_t base = baseOf(path);
    removeLeftovers(path.substr(0, base), path.substr(base) + mark, keep);
    // The permissions of the file replaced, without the set-id bits: a drawing rewritten by
    // root does not become a program that runs as root.
    struct stat st;
    const bool replacing = stat(name, &st) == 0 && S_ISREG(st.st_mode);
    const mode_t mode = replacing ? st.st_mode & 0777 : 0666;
    unsigned long long seed = temporarySeed(static_cast<unsigned long long>(getpid()));
    for (int k = 0; k < kTemporaryTries; ++k) {
        temporary = path + mark + temporaryLetters(seed);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return -1;
        }
        // Locked until it is closed. Where the file system has no locks the run goes on
        // without, and no run takes a file there for a leftover. A file that such a run took
        // between the creation and the lock has lost its name: another name then.
        const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat mine;
        if (!taken && fstat(fd, &mine) == 0 && mine.st_nlink > 0) {
            // The umask took its part at the creation; a file that takes another's place
            // gets that one's bits exactly.
            if (replacing)
                (void)fchmod(fd, mode);
            made = stateFrom(mine);
            return fd;
        }
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool removeIfStill(const char* name, const FileState& made)
{
    return stillAt(name, made) && unlink(name) == 0;
}

bool renameIfStill(const char* name, const FileState& made, const char* to, Clock::time_point)
{
    return stillAt(name, made) && std::rename(name, to) == 0;
}

// flock on a descriptor of the directory itself: the lock goes with the descriptor, which
// the system closes when the process ends. A directory that cannot be read cannot be opened
// for it; there the run goes on without, as it always has.
DirectoryLock::Outcome DirectoryLock::lock(std::chrono::milliseconds patience)
{
    fd_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return Outcome::Unavailable;
    const Clock::time_point giveUpAt = Clock::now() + patience;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Outcome::Unavailable;
        if (Clock::now() >= giveUpAt)
            return Outcome::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Outcome::Held;
}

bool DirectoryLock::syncEntries()
{
    if (fd_ < 0)
        fd_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd_ >= 0 && fsync(fd_) == 0;
}

DirectoryLock::~DirectoryLock()
{
    if (fd_ >= 0)
        close(fd_);
}

bool syncDirectoryOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    std::string directory = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}
#endif

}  // namespace io

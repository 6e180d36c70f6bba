// files.cpp - the platform's file operations behind the host protocol.

#include "io/files.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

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

}  // namespace

int openRegularFile(const char* name)
{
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

int openOwnFile(const char* name)
{
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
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
    // The result takes the place of the host's file, and so its permissions.
    struct stat st;
    if (stat(to, &st) == 0)
        (void)chmod(from, st.st_mode & 07777);
    return std::rename(from, to) == 0;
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

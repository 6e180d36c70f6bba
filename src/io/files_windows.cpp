// files_windows.cpp - the file operations of the host protocol on Windows: handles opened
// with the sharing they allow, a named mutex for the directory's lock.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "io/files.h"
#include "io/temporary_names.h"

namespace io {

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

}  // namespace io

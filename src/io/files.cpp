// files.cpp - the platform's file operations behind the host protocol.

#include "io/files.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace io {

bool canOpenForReading(const char* name)
{
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr)
        return false;
    return std::fclose(f) == 0;
}

bool canOpenForWriting(const char* name)
{
    std::FILE* f = std::fopen(name, "r+b");
    if (f == nullptr)
        return false;
    return std::fclose(f) == 0;
}

bool renameFile(const char* from, const char* to)
{
    return std::rename(from, to) == 0;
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
bool replaceFile(const char* from, const char* to)
{
    // The result takes the place of the host's file, and so its permissions.
    struct stat st;
    if (stat(to, &st) == 0)
        (void)chmod(from, st.st_mode & 07777);
    return std::rename(from, to) == 0;
}

bool storedAs(const char*)
{
    return false;
}
#endif

}  // namespace io

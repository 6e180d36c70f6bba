// hold_file.cpp - Windows test helper: plays a host that still has its exchange file open
// when the filter starts.
//
//   hold-file [--share-read-only] FILE MS PROGRAM [ARG...]
//
// Opens FILE for reading without FILE_SHARE_DELETE, so that nothing can replace or rename
// it, starts PROGRAM with its arguments in the current directory, lets go of FILE after
// MS milliseconds and returns PROGRAM's exit status (100 if FILE or PROGRAM could not be
// opened or started). FILE is shared for reading and writing, or with --share-read-only
// for reading alone, so that it cannot even be opened for writing meanwhile.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char* argv[])
{
    const bool readOnly = argc > 1 && std::strcmp(argv[1], "--share-read-only") == 0;
    if (readOnly) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fputs("usage: hold-file [--share-read-only] FILE MS PROGRAM [ARG...]\n", stderr);
        return 100;
    }
    const DWORD share = readOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE held = CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold-file: cannot open %s\n", argv[1]);
        return 100;
    }
    // The test's arguments hold no blanks or quotes, so plain quoting is enough.
    std::string line;
    for (int k = 3; k < argc; ++k)
        line += std::string(line.empty() ? "" : " ") + "\"" + argv[k] + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(argv[3], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "hold-file: cannot start %s (%lu)\n", argv[3], GetLastError());
        return 100;
    }
    Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    CloseHandle(held);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = 100;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(status);
}

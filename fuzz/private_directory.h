// private_directory.h - the directory a fuzz target runs its inputs in, its own for the run.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// Makes a fresh directory and enters it, or ends the process: no input can be run without.
// tmpfs where there is one: the runs force their results to the disk.
inline void enterPrivateDirectory(const char* prefix)
{
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
    std::string pattern = std::string(base) + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("fuzz: private directory");
        std::abort();
    }
}

// private_directory.h - the directory a fuzz target runs its inputs in, its own for the run.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// For LLVMFuzzerInitialize, which libFuzzer calls before it reads its arguments: the paths
// among them (the corpus directories, the artifacts' prefix, a dictionary) made absolute from
// the directory the target was started in, and then the private directory entered. Without
// this, a corpus named relative to where the target was started is looked for inside the
// private directory, found empty, and nothing is run; and a crash's input lands there.
inline void enterPrivateDirectoryKeepingPaths(int* argc, char*** argv, const char* prefix)
{
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) {
        std::perror("fuzz: current directory");
        std::abort();
    }
    const auto absolute = [&](const std::string& path) {
        return path.empty() || path[0] == '/' ? path : std::string(here) + "/" + path;
    };
    // Kept for the rest of the process: libFuzzer holds on to the arguments it is handed.
    static std::vector<std::string> kept;
    static std::vector<char*> pointers;
    bool prefixGiven = false;
    for (int k = 0; k < *argc; ++k) {
        const std::string arg = (*argv)[k];
        std::string made = arg;
        if (k > 0 && arg[0] != '-')
            made = absolute(arg);
        for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="})
            if (arg.rfind(flag, 0) == 0) {
                made = flag + absolute(arg.substr(std::strlen(flag)));
                prefixGiven |= std::strcmp(flag, "-artifact_prefix=") == 0;
            }
        kept.push_back(made);
    }
    if (!prefixGiven)
        kept.push_back(std::string("-artifact_prefix=") + here + "/");
    for (std::string& a : kept)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(kept.size());
    *argv = pointers.data();
    enterPrivateDirectory(prefix);
}

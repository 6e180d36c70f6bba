// harness.h - runs the built filter as the host does: in a fresh directory holding an
// exchange file, and reads back every file left there with the exit status and the
// console output, byte for byte.
//
// SOTOWA_EXE names the executable to run (default: the one just built) and
// SOTOWA_EMULATOR an optional command put in front of it, such as "wine" for the
// Windows build.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

struct Outcome {
    int status = -1;  // the exit status as the shell sees it (0..255), or 128+signal
    std::string out, err;
};

// A directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// Every regular file of a directory, by name, with its bytes; a directory shows as "<dir>".
std::map<std::string, std::string> snapshot(const std::string& dir);

// The command that runs the filter: the emulator words, if any, then the executable.
std::vector<std::string> filterCommand();
bool underEmulator();

// Runs the filter in dir with the given arguments and no standard input.
Outcome runFilter(const std::string& dir, const std::vector<std::string>& args);
// Runs any command in dir the same way.
Outcome runCommand(const std::string& dir, const std::vector<std::string>& argv);

// Shows bytes readably in a failure message: CR, LF and other controls escaped.
std::string visible(const std::string& bytes);

}  // namespace e2e

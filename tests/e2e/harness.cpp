// harness.cpp - process and file plumbing for the end-to-end tests (POSIX).

#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef SOTOWA_EXE_DEFAULT
#define SOTOWA_EXE_DEFAULT "sotowa"
#endif

namespace e2e {

static void removeTree(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        chmod(path.c_str(), 0700);
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    removeTree(path + "/" + e->d_name);
            }
            closedir(d);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/sotowa-e2e-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() { removeTree(path_); }

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::map<std::string, std::string> snapshot(const std::string& dir)
{
    std::map<std::string, std::string> files;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return files;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        const std::string path = dir + "/" + name;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            files[name] = "<dir>";
        else
            files[name] = readFile(path);
    }
    closedir(d);
    return files;
}

static std::vector<std::string> words(const char* text)
{
    std::vector<std::string> w;
    std::istringstream in(text ? text : "");
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

bool underEmulator() { return !words(std::getenv("SOTOWA_EMULATOR")).empty(); }

std::vector<std::string> filterCommand()
{
    std::vector<std::string> cmd = words(std::getenv("SOTOWA_EMULATOR"));
    const char* exe = std::getenv("SOTOWA_EXE");
    cmd.push_back(exe && *exe ? exe : SOTOWA_EXE_DEFAULT);
    return cmd;
}

Outcome runCommand(const std::string& dir, const std::vector<std::string>& argv)
{
    TempDir console;  // outside dir, so that the run's own files stand alone there
    const std::string outPath = console.file("stdout"), errPath = console.file("stderr");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    Outcome r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

Outcome runFilter(const std::string& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = filterCommand();
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(dir, argv);
}

std::string visible(const std::string& bytes)
{
    std::string s;
    char hex[8];
    for (unsigned char c : bytes) {
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n\n";
        else if (c == '\\')
            s += "\\\\";
        else if (c < 32 || c >= 127) {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else
            s += static_cast<char>(c);
    }
    return s;
}

}  // namespace e2e

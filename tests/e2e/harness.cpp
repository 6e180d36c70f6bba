// harness.cpp - process and file plumbing for the end-to-end tests (POSIX).

#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#if !defined(SOTOWA_EXE_DEFAULT) || !defined(SOTOWA_SVG_EXE) || !defined(SOTOWA_FAIL_RENAME_LIB)
#error "the programs of the build come from tests/CMakeLists.txt"
#endif

namespace e2e {

// Deletes depth first, because rmdir takes only empty directories. Errors are ignored, as the
// destructor of TempDir calls this and must not throw.
static void removeTree(const std::string& path)
{
    struct stat st;
    // lstat looks at a link itself, so a link to a directory is unlinked and the tree it points to
    // is left alone.
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        // A test may have left the directory read-only, and its entries can be removed only with
        // write and search permission.
        chmod(path.c_str(), 0700);
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                // Following these two entries would recurse without end or climb out of the tree.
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
    // An empty TMPDIR counts as unset; otherwise the directory would be made in the root of the
    // file system.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/sotowa-e2e-XXXXXX";
    // mkdtemp writes the chosen name over the XXXXXX, so it needs a writable buffer with its own
    // terminating null.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir()
{
    removeTree(path_);
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so a caller that cares about the
    // difference has to check for it.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps CR LF and every other byte as given; an existing file is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> listNames(const std::string& dir)
{
    // Names that begin with a dot are left out, which drops the directory's own two entries along
    // with hidden files. A directory that cannot be opened gives an empty list.
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order; sorting keeps the order of the test cases the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> exchangeExamples(const std::string& dir)
{
    std::vector<std::string> names = listNames(dir);
    // An entry stays only if a ROV_TEMP.TXT can be found in it, so plain files and examples of
    // another kind drop out.
    std::erase_if(names, [&](const std::string& name) {
        struct stat st;
        return stat((dir + "/" + name + "/ROV_TEMP.TXT").c_str(), &st) != 0;
    });
    return names;
}

std::map<std::string, std::string> snapshot(const std::string& dir)
{
    // Maps each name to its bytes, or to a text in angle brackets for what is not a regular file.
    // A directory that cannot be opened gives the same empty map as an empty one, so the caller
    // must see to its permissions first.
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
        char target[4096];
        const bool known = lstat(path.c_str(), &st) == 0;
        if (known && S_ISDIR(st.st_mode))
            files[name] = "<dir>";
        else if (known && S_ISLNK(st.st_mode)) {
            // readlink adds no terminating null, so the length comes from n; on failure n is -1
            // and the target is shown as empty.
            const ssize_t n = readlink(path.c_str(), target, sizeof target);
            files[name] = "<link to " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0) + ">";
        } else if (known && S_ISFIFO(st.st_mode))
            files[name] = "<fifo>";  // reading it would wait for a writer
        else
            files[name] = readFile(path);
    }
    closedir(d);
    return files;
}

// Splits at white space with no quoting, so a path containing a space becomes two words. A null
// text gives no words.
static std::vector<std::string> words(const char* text)
{
    std::vector<std::string> w;
    std::istringstream in(text ? text : "");
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

bool underEmulator()
{
    return !words(std::getenv("SOTOWA_EMULATOR")).empty();
}

std::vector<std::string> filterCommand()
{
    // The emulator and its own arguments come first and the program last; programCommand relies on
    // that order.
    std::vector<std::string> cmd = words(std::getenv("SOTOWA_EMULATOR"));
    const char* exe = std::getenv("SOTOWA_EXE");
    cmd.push_back(exe && *exe ? exe : SOTOWA_EXE_DEFAULT);
    return cmd;
}

std::vector<std::string> nativeFilterCommand()
{
    // Neither SOTOWA_EMULATOR nor SOTOWA_EXE is looked at here, so this is the built program
    // itself even when the other tests run under an emulator.
    return {SOTOWA_EXE_DEFAULT};
}

std::vector<std::string> programCommand(const char* variable, const char* builtIn, const std::vector<std::string>& args)
{
    std::vector<std::string> cmd = filterCommand();
    const char* exe = std::getenv(variable);
    // Only the last word, the filter, is replaced, so the other program runs under the same
    // emulator.
    cmd.back() = exe != nullptr && *exe != '\0' ? exe : builtIn;
    cmd.insert(cmd.end(), args.begin(), args.end());
    return cmd;
}

std::vector<std::string> previewCommand(const std::vector<std::string>& args)
{
    return programCommand("SOTOWA_SVG", SOTOWA_SVG_EXE, args);
}

namespace {

// A child running in dir with its console read through pipes: no file of the run's
// directory, and no limit the child sets on file sizes, touches it.
struct Child {
    pid_t pid = -1;
    int out = -1, err = -1;  // the parent's ends of the pipes
};

// Starts argv in dir and returns at once; each spawn needs one reap, which closes the pipes and
// collects the child. Failures before the fork throw, while failures in the child show only as its
// exit status.
void spawn(Child& c, const std::string& dir, const std::vector<std::string>& argv, const ChildSetup& setup)
{
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    c.pid = fork();
    if (c.pid < 0)
        throw std::runtime_error("fork failed");
    if (c.pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        // The directory is changed before the program is looked up, so a relative path with a
        // slash in argv[0] would be sought from dir.
        if (in < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        close(out[1]);
        close(err[1]);
        // Setup runs after the console is in place, so it can still replace standard output, and
        // before the exec, which carries limits and environment over to the program.
        if (setup)
            setup();
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit ends the copy of the test program without running its exit handlers or writing its
        // buffered output a second time.
        _exit(127);
    }
    // As long as the parent held these write ends, reap would never see the end of the pipes and
    // would wait forever.
    close(out[1]);
    close(err[1]);
    c.out = out[0];
    c.err = err[0];
}

// Reads both pipes to their ends, then waits for the child, unless a tracer has already
// collected its wait status (ended).
Outcome reap(const Child& c, const int* ended = nullptr)
{
    Outcome r;
    // Both pipes are polled together. Reading one to its end first could lock up with a child that
    // is blocked on the other, full one.
    pollfd fds[2] = {{c.out, POLLIN, 0}, {c.err, POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int live = 2;
    char buf[4096];
    while (live > 0) {
        // An interrupted poll has set nothing to act on, so it is simply repeated.
        if (poll(fds, 2, -1) < 0)
            continue;
        for (int k = 0; k < 2; ++k) {
            // Any event counts, not just POLLIN: a closed pipe may report only a hang-up, and the
            // read then returns 0.
            if (fds[k].fd < 0 || fds[k].revents == 0)
                continue;
            const ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[k]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[k].fd);
                // poll passes over negative descriptors, so a finished pipe no longer wakes the
                // loop.
                fds[k].fd = -1;
                --live;
            }
        }
    }
    int status = ended ? *ended : 0;
    while (ended == nullptr && waitpid(c.pid, &status, 0) < 0) {}
    // Follows the shell's convention: a child killed by SIGKILL, signal 9, gives 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace

Outcome runCommand(const std::string& dir, const std::vector<std::string>& argv, const ChildSetup& setup)
{
    Child c;
    spawn(c, dir, argv, setup);
    Outcome r = reap(c);
    // Now and then, on a busy machine, Wine ends a run with status 1 before the program has
    // started, saying nothing. The project's programs never end so: each of their failures
    // writes its message. Such a run did nothing, so it is run once more, and the log says so.
    const std::vector<std::string> emulator = words(std::getenv("SOTOWA_EMULATOR"));
    // All the signs must agree, and argv must start with the emulator, so a native run is never
    // repeated.
    if (!emulator.empty() && !argv.empty() && argv[0] == emulator[0] && r.status == 1 && r.out.empty()
        && r.err.empty()) {
        std::string command;
        for (const std::string& a : argv)
            command += " " + a;
        std::fprintf(stderr, "note: the emulator ended a run silently with status 1; running it again:%s\n",
                     command.c_str());
        // The second child goes through the same setup, and its outcome stands whatever it is.
        spawn(c, dir, argv, setup);
        r = reap(c);
    }
    return r;
}

Outcome runFilter(const std::string& dir, const std::vector<std::string>& args, const ChildSetup& setup)
{
    std::vector<std::string> argv = filterCommand();
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(dir, argv, setup);
}

ChildSetup outputOnAFullDevice()
{
    return [] {
        // Every write to /dev/full fails with ENOSPC, as on a full disk. Status 126 marks a setup
        // that failed, apart from spawn's 127.
        const int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, 1) != 1)
            _exit(126);
        close(full);
    };
}

ChildSetup fileSizeLimit(unsigned long long bytes)
{
    return [bytes] {
        // A signal that is ignored stays ignored across an exec. With the default restored, the
        // filter meets SIGXFSZ as it would in an ordinary process, where it ends the process
        // unless handled.
        std::signal(SIGXFSZ, SIG_DFL);
        // The hard limit is lowered too, so an unprivileged filter cannot raise it again. The
        // limit holds for each file separately, not for their sum.
        const rlimit lim{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
            _exit(126);
    };
}

std::string resultOf(const std::string& input, const std::vector<std::string>& args)
{
    TempDir dir;
    writeFile(dir.file("ROV_TEMP.TXT"), input);
    const Outcome r = runFilter(dir.path(), args);
    // Throws where completeResult only notes a failure, so a caller never goes on with the output
    // of a failed run.
    if (r.status != 0)
        throw std::runtime_error("the filter ended with status " + std::to_string(r.status) + ": " + r.err);
    return readFile(dir.file("ROV_TEMP.TXT"));
}

Outcome runFilterKilledAfter(const std::string& dir, const std::vector<std::string>& args,
                             std::chrono::microseconds delay)
{
    std::vector<std::string> argv = filterCommand();
    argv.insert(argv.end(), args.begin(), args.end());
    Child c;
    spawn(c, dir, argv, {});
    // A child that has ended stays a zombie until reaped, so the kill cannot hit another
    // process; it simply finds nothing left to do. Level 0 writes nothing to the console,
    // so the pipes cannot fill up meanwhile.
    std::this_thread::sleep_for(delay);
    kill(c.pid, SIGKILL);
    return reap(c);
}

// Adds an option to a sanitizer's option list in the environment.
static void addSanitizerOption(const char* variable, const char* option)
{
    const char* old = std::getenv(variable);
    // Options already in the variable are kept: a=1 becomes a=1:detect_leaks=0.
    const std::string list = old && *old ? std::string(old) + ":" + option : option;
    setenv(variable, list.c_str(), 1);
}

// Kills the filter at the entry of its n-th system call after the exec, counting from 1. If it
// makes fewer than n calls it ends by itself and its own status is returned, so a caller can raise
// n until the status is no longer 137.
Outcome runFilterKilledAtSystemCall(const std::string& dir, const std::vector<std::string>& args, int n)
{
    std::vector<std::string> argv = filterCommand();
    argv.insert(argv.end(), args.begin(), args.end());
    Child c;
    spawn(c, dir, argv, [] {
        // LeakSanitizer stops the process with ptrace at its end, which fails while traced.
        addSanitizerOption("ASAN_OPTIONS", "detect_leaks=0");
        // From here on the parent is the tracer, and a successful exec stops the child with
        // SIGTRAP.
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(126);
    });
    int status = 0;
    // The first stop is the one at the exec.
    if (waitpid(c.pid, &status, 0) != c.pid || !WIFSTOPPED(status))
        throw std::runtime_error("the traced filter did not stop at its exec");
    // TRACESYSGOOD sets bit 0x80 in the signal of system call stops, which tells them from a real
    // SIGTRAP. EXITKILL ends the child if the test program dies first.
    ptrace(PTRACE_SETOPTIONS, c.pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    // Stops at system calls alternate between entry and exit; other stops deliver a signal,
    // which is passed on.
    int entries = 0, pending = 0;
    bool inCall = false;
    for (;;) {
        // Resumes the child until the next system call stop and hands over the signal held back at
        // the last one; 0 delivers none.
        ptrace(PTRACE_SYSCALL, c.pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pending)));
        pending = 0;
        if (waitpid(c.pid, &status, 0) != c.pid)
            continue;
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        const int sig = WSTOPSIG(status);
        if (sig != (SIGTRAP | 0x80)) {
            pending = sig;
            continue;
        }
        // inCall starts as false, so the first marked stop counts as an entry, the second as an
        // exit, and only entries are counted.
        inCall = !inCall;
        if (inCall && ++entries == n) {
            kill(c.pid, SIGKILL);
            // Further stops may be reported before the death, so this waits on until the status is
            // final.
            while (waitpid(c.pid, &status, 0) == c.pid && !WIFEXITED(status) && !WIFSIGNALED(status)) {}
            break;
        }
    }
    // The wait status has been collected already. Without passing it on, reap would wait for a
    // child that no longer exists and never return.
    return reap(c, &status);
}

Outcome runFilterWhile(const std::string& dir, const std::vector<std::string>& args,
                       const std::function<void()>& meanwhile)
{
    std::vector<std::string> argv = filterCommand();
    argv.insert(argv.end(), args.begin(), args.end());
    Child c;
    spawn(c, dir, argv, {});
    // Runs right after the fork, so the filter may not have begun yet or may already have ended.
    // The pipes are read only once this returns.
    meanwhile();
    return reap(c);
}

ChildSetup failRenames(const std::string& pairs)
{
    // The variables are set in the child alone; the test program and its other children keep their
    // environment.
    return [pairs] {
        setenv("LD_PRELOAD", SOTOWA_FAIL_RENAME_LIB, 1);
        setenv("SOTOWA_FAIL_RENAMES", pairs.c_str(), 1);
        // AddressSanitizer wants its runtime first among the libraries, before any preload.
        addSanitizerOption("ASAN_OPTIONS", "verify_asan_link_order=0");
    };
}

ChildSetup intrude(const std::string& how)
{
    return [how] {
        // This replaces any LD_PRELOAD, as failRenames does, so only one of the two can take
        // effect in a child.
        setenv("LD_PRELOAD", SOTOWA_INTRUDER_LIB, 1);
        setenv("SOTOWA_INTRUDE", how.c_str(), 1);
        addSanitizerOption("ASAN_OPTIONS", "verify_asan_link_order=0");
    };
}

std::vector<Outcome> runAtOnce(const std::string& dir, const std::vector<std::vector<std::string>>& commands)
{
    std::vector<Child> children(commands.size());
    // All are started before any is waited for, so that they overlap. Each spawn closes the
    // parent's write ends, so a later child cannot hold an earlier one's pipes open.
    for (std::size_t k = 0; k < commands.size(); ++k)
        spawn(children[k], dir, commands[k], {});
    std::vector<Outcome> outcomes;
    // Outcomes follow the order of the commands, not the order in which they end.
    for (const Child& c : children)
        outcomes.push_back(reap(c));
    return outcomes;
}

// The names under which judgeKilledRun accepts a drawing that was caught in the middle of a
// rename.
static const char* const kStepNames[] = {"ROV_x2x2.$$", "ROV_x2x2.$$$"};

// The names of a directory's files with their sizes, for a failure message.
static std::string describe(const std::map<std::string, std::string>& files)
{
    std::string s;
    for (const auto& [name, bytes] : files)
        s += (s.empty() ? "" : ", ") + name + " (" + std::to_string(bytes.size()) + " bytes)";
    return s.empty() ? "no file" : s;
}

// Sorts what a killed run left into one of four verdicts; problem stays empty if the state is
// acceptable. The directory is changed when the filter is run again, so its first state is
// recorded before that.
KillVerdict judgeKilledRun(const std::string& dir, const std::string& input, const std::string& result, bool rerun)
{
    const std::map<std::string, std::string> files = snapshot(dir);
    const auto holds = [&files](const char* name, const std::string& bytes) {
        const auto it = files.find(name);
        return it != files.end() && it->second == bytes;
    };
    KillVerdict v;
    const char* strandedAs = nullptr;
    // The result counts only when it is the sole file; beside a scratch file it is no longer a
    // finished run.
    if (files.size() == 1 && holds("ROV_TEMP.TXT", result)) {
        v.left = KillVerdict::Result;
        return v;
    }
    // Beside the drawing, under whichever name, a failed run may leave its scratch file.
    const std::size_t drawings = files.size() - files.count("ROV_TEMP.$$$");
    if (drawings == 1 && (holds("ROV_TEMP.TXT", input) || holds("rov_temp.txt", input)))
        v.left = KillVerdict::Original;
    for (const char* step : kStepNames)
        if (drawings == 1 && holds(step, input)) {
            v.left = KillVerdict::Stranded;
            strandedAs = step;
        }
    if (v.left == KillVerdict::Broken) {
        v.problem = "left " + describe(files);
        return v;
    }
    // A stranded drawing is always put to the test, since only another run can show that it is
    // recovered.
    if (!rerun && v.left != KillVerdict::Stranded)
        return v;
    const Outcome next = runFilter(dir, {});
    // The recovery must be announced with the very name the drawing was found under; after an
    // original, standard error must stay empty.
    const std::string message
        = strandedAs ? "Recovered file: ROV_TEMP.TXT from " + std::string(strandedAs) + " \r\n" : "";
    const std::map<std::string, std::string> after = snapshot(dir);
    // One ordinary run has to bring the directory to the same state as a run that was never
    // killed, with no scratch or step file left.
    if (next.status != 0 || next.err != message || !next.out.empty() || after.size() != 1
        || !(after.begin()->first == "ROV_TEMP.TXT" && after.begin()->second == result))
        v.problem = "after leaving " + describe(files) + ", the next run ended with status "
            + std::to_string(next.status) + " and stderr \"" + visible(next.err) + "\", leaving " + describe(after);
    return v;
}

static bool commandWorks(const std::vector<std::string>& argv)
{
    TempDir dir;
    // A new TempDir has mode 0700, which would shut out the uid that the probe changes to.
    chmod(dir.path().c_str(), 0777);
    return runCommand(dir.path(), argv).status == 0;
}

const OrdinaryUser& ordinaryUser()
{
    // A static local, so the probe runs once and every caller shares its answer.
    static const OrdinaryUser user = [] {
        OrdinaryUser u;
        // Without root the tests already run as an ordinary user; the prefix stays empty and
        // commands run unchanged.
        if (geteuid() != 0) {
            u.available = true;
            return u;
        }
        // The group and the supplementary groups go as well, as they could still give access that
        // the uid alone does not have.
        u.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        std::vector<std::string> probe = u.prefix;
        probe.push_back("true");
        u.available = commandWorks(probe);
        if (!u.available)
            u.reason = "running as root and setpriv cannot run a command as uid 65534";
        return u;
    }();
    return user;
}

void OrdinaryUser::own(const std::string& path) const
{
    // With an empty prefix nothing changes hands, since the files already belong to the right
    // user. lchown changes a link itself and not its target.
    if (!prefix.empty() && lchown(path.c_str(), 65534, 65534) != 0)
        throw std::runtime_error("cannot hand " + path + " to uid 65534");
}

Outcome runFilterAsOrdinaryUser(const std::string& dir, const std::vector<std::string>& args)
{
    // setpriv runs whatever follows its options, so the prefix has to stand before the emulator
    // and the filter. Callers check available first.
    std::vector<std::string> argv = ordinaryUser().prefix;
    for (const std::string& w : filterCommand())
        argv.push_back(w);
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(dir, argv);
}

std::string testName(std::string id)
{
    // The cast matters because isalnum is undefined for negative values. ROV_x2x2.$$$ becomes
    // ROV_x2x2____, so ids that differ only in punctuation would get the same name.
    for (char& ch : id)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return id;
}

std::string visible(const std::string& bytes)
{
    // Makes bytes printable for messages and comparisons. A line feed is shown and also kept as a
    // real line break, so differences appear line by line; a backslash is doubled, so it cannot be
    // mistaken for an escape.
    std::string s;
    char hex[8];
    // Read as unsigned, so that byte 0x81 prints as x81 after its backslash and is not widened to
    // a negative number.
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

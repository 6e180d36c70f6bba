// harness.h - runs the built filter as the host does: in a fresh directory holding an
// exchange file, and reads back every file left there with the exit status and the
// console output, byte for byte.
//
// SOTOWA_EXE names the executable to run (default: the one just built) and
// SOTOWA_EMULATOR an optional command put in front of it, such as "wine" for the
// Windows build; SOTOWA_SVG names the preview.
#pragma once

#include <chrono>
#include <functional>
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
// The names in a directory that do not begin with a dot, sorted.
std::vector<std::string> listNames(const std::string& dir);
// The examples of the exchange file: the directories under dir that hold a ROV_TEMP.TXT
// (examples/dxf holds a DXF drawing instead), sorted.
std::vector<std::string> exchangeExamples(const std::string& dir);
// Every regular file of a directory, by name, with its bytes; a directory shows as "<dir>"
// and a symbolic link as "<link to TARGET>" (it is not followed).
std::map<std::string, std::string> snapshot(const std::string& dir);

// The command that runs the filter: the emulator words, if any, then the executable.
std::vector<std::string> filterCommand();
// This build's own filter, run natively whatever SOTOWA_EXE and SOTOWA_EMULATOR say.
std::vector<std::string> nativeFilterCommand();
// The command that runs another program of the build on the arguments, under the filter's
// emulator: the environment variable names it, or else builtIn.
std::vector<std::string> programCommand(const char* variable, const char* builtIn,
                                        const std::vector<std::string>& args);
// The preview: SOTOWA_SVG names it (default: the one just built).
std::vector<std::string> previewCommand(const std::vector<std::string>& args);
bool underEmulator();

// Runs in the child just before the exec, to set limits or signal dispositions that the
// filter inherits.
using ChildSetup = std::function<void()>;

// A child setup that puts standard output on a device that is always full (Linux).
ChildSetup outputOnAFullDevice();

// A child setup under which a program may write at most bytes into any one file, as under
// a shell's `ulimit -f`: a longer write raises SIGXFSZ, whose disposition is left as the
// system's, which ends the process, unless the program ignores it itself.
ChildSetup fileSizeLimit(unsigned long long bytes);

// Runs the filter in dir with the given arguments and no standard input.
Outcome runFilter(const std::string& dir, const std::vector<std::string>& args, const ChildSetup& setup = {});
// The exchange file that a run with the arguments leaves of the input, as the host reads
// it back; throws when the run fails.
std::string resultOf(const std::string& input, const std::vector<std::string>& args = {});
// Runs any command in dir the same way.
Outcome runCommand(const std::string& dir, const std::vector<std::string>& argv, const ChildSetup& setup = {});
// Runs the filter and sends it SIGKILL after the delay, unless it has ended by then.
Outcome runFilterKilledAfter(const std::string& dir, const std::vector<std::string>& args,
                             std::chrono::microseconds delay);
// Runs the filter under ptrace and kills it on entering its n-th system call (from 1,
// counted from the exec), before the call takes effect; a run that makes fewer calls ends
// as usual. POSIX only.
Outcome runFilterKilledAtSystemCall(const std::string& dir, const std::vector<std::string>& args, int n);
// Starts the filter in dir, calls meanwhile in this process while it runs (to start a
// second run, or to let go of a lock), and returns the filter's outcome once both are done.
Outcome runFilterWhile(const std::string& dir, const std::vector<std::string>& args,
                       const std::function<void()>& meanwhile);

// A child setup under which each listed rename of the filter fails once with EIO, as on a
// failing disk: "FROM>TO" pairs of plain names, separated by ';'. It preloads the
// fail-rename library (Linux).
ChildSetup failRenames(const std::string& pairs);

// A child setup under which sotowa-dxf meets another user or program at the creation of
// its temporary file, as SOTOWA_INTRUDE says (see intruder.cpp). It preloads the intruder
// library (Linux).
ChildSetup intrude(const std::string& how);

// Starts every command in dir at once, each with no standard input, and returns their
// outcomes once all have ended.
std::vector<Outcome> runAtOnce(const std::string& dir, const std::vector<std::vector<std::string>>& commands);

// What a run killed at some moment left, judged as the host and the user meet it. Sound
// are: the drawing (input) as ROV_TEMP.TXT or as the lower-case rov_temp.txt the host
// wrote; the whole result as ROV_TEMP.TXT alone; or the drawing under a name of the rename
// sequence, which renames cannot avoid at every moment and which the next run must bring
// back with its message. The drawing may have a scratch file beside it. rerun asks for that next run
// after every sound state but the result (it always follows a stranded drawing): it must
// end with status 0 and the whole result.
struct KillVerdict {
    enum Left { Original, Result, Stranded, Broken } left = Broken;
    std::string problem;  // empty when sound, else what is wrong
};
KillVerdict judgeKilledRun(const std::string& dir, const std::string& input, const std::string& result, bool rerun);

// An ordinary user for the runs whose faults root would not meet (permissions): when the
// tests run as root, the filter is run through setpriv as uid and gid 65534; otherwise
// as the current user. available is false, with the reason, when neither works.
struct OrdinaryUser {
    bool available = false;
    std::string reason;
    std::vector<std::string> prefix;  // words put in front of the filter's command
    // Makes path belong to the user (a no-op when the tests already run as it).
    void own(const std::string& path) const;
};
const OrdinaryUser& ordinaryUser();
// Runs the filter in dir as the ordinary user.
Outcome runFilterAsOrdinaryUser(const std::string& dir, const std::vector<std::string>& args);

// A case id as GoogleTest takes it for a test name: every other character than a letter
// or digit becomes '_'.
std::string testName(std::string id);

// Shows bytes readably in a failure message: CR, LF and other controls escaped.
std::string visible(const std::string& bytes);

}  // namespace e2e

// files.h - the file operations of the host protocol that differ between platforms.
#pragma once

#include <chrono>
#include <string>

namespace io {

using Clock = std::chrono::steady_clock;

// A standard stream closed at the start would hand its descriptor to the next file opened,
// and the console's lines would land in that file: each closed one is opened on the null
// device. Called before anything else is opened; false if the null device cannot be had.
bool makeStandardStreamsValid();

bool canOpenForReading(const char* name);
// Opens name for reading if it is a regular file, a link to one included, and returns its
// descriptor (-1 when it is not or cannot be opened). Anything else is refused before a
// byte of it is read: a FIFO would hold the run until a writer came, and a device or a
// directory is no drawing. The open itself does not wait, and the type is checked on what
// was opened.
int openRegularFile(const char* name);
// Without emptying it. On Windows a file that another program holds open is tried again
// until giveUpAt; a read-only file fails at once.
bool canOpenForWriting(const char* name, Clock::time_point giveUpAt);
bool renameFile(const char* from, const char* to);
// Puts from in the place of to in one step. On Windows a file that another program holds
// open is tried again until giveUpAt.
bool replaceFile(const char* from, const char* to, Clock::time_point giveUpAt);
// Whether the current directory holds an entry spelt exactly as name. Where names are
// looked up without case, the entry may be found under name but stored spelt otherwise.
bool storedAs(const char* name);
// Entries of any kind; a symbolic link is not followed.
bool entryExists(const char* name);
bool isRegularFile(const char* name);
// Opens name for writing as a file of its own, emptied, and returns its descriptor (-1 when
// it cannot be had). A symbolic link or a second name of another file under name is
// removed, never written through, and a new file is created exclusively. A file of its own
// already there is written in place, so that a directory that is not writable still takes
// the bytes; one that cannot be opened for writing is refused and left as it is.
int openOwnFile(const char* name);
// Gives the file open as to the permissions of the file open as from, without the set-id
// bits, before a byte is written into it (POSIX; Windows has none to copy).
bool copyPermissions(int from, int to);

// What tells a file from another, and a file from itself changed: its device and number,
// its size and the time of its last write (in the platform's finest unit).
struct FileState {
    unsigned long long device = 0, number = 0, size = 0;
    long long written = 0;
    bool isSameFile(const FileState& o) const { return device == o.device && number == o.number; }
    bool operator==(const FileState&) const = default;
};
// The state of an open file; false when the system does not tell it.
bool stateOf(int fd, FileState& state);

// Whether a result may take name's place by a rename: nothing is there, a regular file, or
// a symbolic link to one or to nothing (the link is replaced, its target kept). A FIFO, a
// device or a directory is refused, and so is a link to one; so is a name of a standard
// stream of this process (/dev/stdout, say, a link to whatever standard output is).
enum class Replaceable { Yes, NoRegularFile, StandardStream };
Replaceable canBeReplaced(const char* name);
// Creates the file for a result that is to take name's place, exclusively and under a name
// of its own beside it: name, then mark, then six letters or digits, never a name that
// exists and never through a link. Such a file left by a run that died is removed first, if
// it is a regular file of this user with one name, not the file keep, and nobody holds it:
// the file made stays locked (POSIX) or unshared (Windows) until it is closed. It has the
// permissions of name's file without the set-id bits, or else the usual ones for a new
// file, set before a byte is written. Returns its descriptor and sets temporary and made,
// or returns -1 with errno.
int createBeside(const char* name, const char* mark, const FileState& keep, std::string& temporary, FileState& made);
// Remove name, or rename it over to, only while it still holds the file made: another
// file put there meanwhile is left alone. On Windows a file to that another program holds
// open (another run reading it, say) is tried again until giveUpAt.
bool removeIfStill(const char* name, const FileState& made);
bool renameIfStill(const char* name, const FileState& made, const char* to, Clock::time_point giveUpAt);

// Forces the entries of the directory that holds path to the disk, so that a file renamed
// there survives a power cut (POSIX; Windows writes the rename through itself).
bool syncDirectoryOf(const char* path);

// One run at a time in the current directory: an advisory lock that the system lets go of
// when the process ends, however it ends, and that leaves no file behind.
class DirectoryLock {
public:
    enum class Outcome {
        Held,
        Busy,         // another run held it throughout the wait
        Unavailable,  // not to be had here, for lack of permission say: the run goes on without
    };
    DirectoryLock() = default;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock();

    // Waits up to patience for a run that holds the lock to let go.
    Outcome lock(std::chrono::milliseconds patience);
    // Forces the directory's entries to the disk, so that a rename into it survives a power
    // cut (POSIX; Windows writes the rename through itself).
    bool syncEntries();

private:
#ifdef _WIN32
    void* mutex_ = nullptr;
    bool held_ = false;
#else
    int fd_ = -1;  // the directory, locked or not
#endif
};

}  // namespace io

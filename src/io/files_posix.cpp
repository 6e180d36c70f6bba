// files_posix.cpp - the file operations of the host protocol on POSIX systems: descriptors
// opened without following links where that matters, flock for the directory's lock.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "io/files.h"
#include "io/temporary_names.h"

namespace io {

bool makeStandardStreamsValid()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open, so the null device takes exactly this descriptor.
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null != fd) {
            if (null >= 0)
                close(null);
            return false;
        }
    }
    return true;
}

int openRegularFile(const char* name)
{
    // Looked at first, so that no device is opened at all; checked again on what was opened,
    // which may have taken the name meanwhile.
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    int fd;
    while ((fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == EINTR) {}
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0)
        return fd;
    close(fd);
    return -1;
}

bool canOpenForWriting(const char* name, Clock::time_point)
{
    // Not blocking: a FIFO put under the name during the run would hold it for ever.
    const int fd = open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 && close(fd) == 0;
}

bool replaceFile(const char* from, const char* to, Clock::time_point)
{
    return std::rename(from, to) == 0;
}

bool copyPermissions(int from, int to)
{
    struct stat st;
    return fstat(from, &st) == 0 && fchmod(to, st.st_mode & 0777) == 0;
}

bool storedAs(const char* name)
{
    struct stat st;
    if (lstat(name, &st) != 0)
        return false;
    // Where case counts the lookup has answered already; where it does not, the listing
    // tells the spelling. A directory that cannot be listed keeps the name as found.
    DIR* dir = opendir(".");
    if (dir == nullptr)
        return true;
    bool found = false;
    while (const dirent* e = readdir(dir))
        if (std::strcmp(e->d_name, name) == 0) {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}

bool entryExists(const char* name)
{
    struct stat st;
    return lstat(name, &st) == 0;
}

bool isRegularFile(const char* name)
{
    struct stat st;
    return lstat(name, &st) == 0 && S_ISREG(st.st_mode);
}

int openOwnFile(const char* name)
{
    // Not blocking: a FIFO under the name would hold the run until a reader came.
    const int fd = open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (regular && st.st_nlink == 1 && ftruncate(fd, 0) == 0 && fcntl(fd, F_SETFL, 0) == 0)
            return fd;
        close(fd);
        // A second name of another file goes; anything else that is there stays, refused.
        if (!regular || st.st_nlink == 1 || unlink(name) != 0)
            return -1;
    } else if (errno == ELOOP) {
        // O_NOFOLLOW met a symbolic link.
        if (unlink(name) != 0)
            return -1;
    } else if (errno != ENOENT) {
        return -1;
    }
    return open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

namespace {

FileState stateFrom(const struct stat& st)
{
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Whether name, a link not followed, is still the regular file made.
bool stillAt(const char* name, const FileState& made)
{
    struct stat st;
    return lstat(name, &st) == 0 && S_ISREG(st.st_mode) && stateFrom(st).isSameFile(made);
}

// A live run holds a lock on its temporary file, so a leftover is one that nobody locks;
// looked at before it is opened, no device or FIFO is opened at all.
void removeLeftovers(const std::string& directory, const std::string& prefix, const FileState& keep)
{
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* e = readdir(dir)) {
        if (!isTemporaryName(e->d_name, prefix))
            continue;
        const std::string path = directory + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1
            || stateFrom(st).isSameFile(keep))
            continue;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const FileState seen = stateFrom(st);
        if (fstat(fd, &st) == 0 && stateFrom(st).isSameFile(seen) && flock(fd, LOCK_EX | LOCK_NB) == 0
            && stillAt(path.c_str(), seen))
            (void)unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

}  // namespace

bool stateOf(int fd, FileState& state)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    state = stateFrom(st);
    return true;
}

Replaceable canBeReplaced(const char* name)
{
    struct stat st;
    if (lstat(name, &st) != 0)
        return Replaceable::Yes;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return Replaceable::NoRegularFile;
    if (stat(name, &st) != 0)
        return Replaceable::Yes;
    if (!S_ISREG(st.st_mode))
        return Replaceable::NoRegularFile;
    for (int fd = 0; fd <= 2; ++fd) {
        FileState stream;
        if (stateOf(fd, stream) && stream.isSameFile(stateFrom(st)))
            return Replaceable::StandardStream;
    }
    return Replaceable::Yes;
}

int createBeside(const char* name, const char* mark, const FileState& keep, std::string& temporary, FileState& made)
{
    const std::string path = name;
    const std::size_t base = baseOf(path);
    removeLeftovers(path.substr(0, base), path.substr(base) + mark, keep);
    // The permissions of the file replaced, without the set-id bits: a drawing rewritten by
    // root does not become a program that runs as root.
    struct stat st;
    const bool replacing = stat(name, &st) == 0 && S_ISREG(st.st_mode);
    const mode_t mode = replacing ? st.st_mode & 0777 : 0666;
    unsigned long long seed = temporarySeed(static_cast<unsigned long long>(getpid()));
    for (int k = 0; k < kTemporaryTries; ++k) {
        temporary = path + mark + temporaryLetters(seed);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return -1;
        }
        // Locked until it is closed. Where the file system has no locks the run goes on
        // without, and no run takes a file there for a leftover. A file that such a run took
        // between the creation and the lock has lost its name: another name then.
        const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat mine;
        if (!taken && fstat(fd, &mine) == 0 && mine.st_nlink > 0) {
            // The umask took its part at the creation; a file that takes another's place
            // gets that one's bits exactly.
            if (replacing)
                (void)fchmod(fd, mode);
            made = stateFrom(mine);
            return fd;
        }
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool removeIfStill(const char* name, const FileState& made)
{
    return stillAt(name, made) && unlink(name) == 0;
}

bool renameIfStill(const char* name, const FileState& made, const char* to, Clock::time_point)
{
    return stillAt(name, made) && std::rename(name, to) == 0;
}

// flock on a descriptor of the directory itself: the lock goes with the descriptor, which
// the system closes when the process ends. A directory that cannot be read cannot be opened
// for it; there the run goes on without, as it always has.
DirectoryLock::Outcome DirectoryLock::lock(std::chrono::milliseconds patience)
{
    fd_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return Outcome::Unavailable;
    const Clock::time_point giveUpAt = Clock::now() + patience;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Outcome::Unavailable;
        if (Clock::now() >= giveUpAt)
            return Outcome::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Outcome::Held;
}

bool DirectoryLock::syncEntries()
{
    // Through the locked directory's own descriptor, where the lock opened one.
    return fd_ >= 0 ? fsync(fd_) == 0 : syncDirectoryOf(".");
}

DirectoryLock::~DirectoryLock()
{
    if (fd_ >= 0)
        close(fd_);
}

bool syncDirectoryOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    std::string directory = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

}  // namespace io

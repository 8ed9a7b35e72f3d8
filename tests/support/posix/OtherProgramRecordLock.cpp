/*
 * Holds a POSIX record lock from a forked child, so the test process meets it as another
 * program's. The constructor forks; the child opens the file, tries the lock, reports 'y' or 'n'
 * through the ready pipe, and then waits for end of file on the release pipe. The destructor
 * closes the release end and reaps the child.
 */
#include "tests/support/posix/OtherProgramRecordLock.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorvane::testing {
namespace {

bool takeLock(int fd, OtherProgramRecordLock::Kind kind) {
    // Zeroed, so l_start and l_len are 0, which fcntl takes as the whole file from its start.
    struct flock lock {};
    lock.l_whence = SEEK_SET;
    switch (kind) {
    case OtherProgramRecordLock::Kind::WriteLockOnWholeFile:
        lock.l_type = F_WRLCK;
        // F_SETLK does not wait: a conflicting lock makes it fail at once.
        return ::fcntl(fd, F_SETLK, &lock) == 0;
    case OtherProgramRecordLock::Kind::ReadLockOnFirstBytes:
        lock.l_type = F_RDLCK;
        lock.l_len = 10;
        return ::fcntl(fd, F_SETLK, &lock) == 0;
    // Length 0 locks from the current offset, 0 just after open, to the end of the file.
    case OtherProgramRecordLock::Kind::Lockf: return ::lockf(fd, F_TLOCK, 0) == 0;
    }
    return false;
}

}  // namespace

OtherProgramRecordLock::OtherProgramRecordLock(const std::filesystem::path& file, Kind kind) {
    int ready[2];
    int release[2];
    // On any failure before the fork, child_, release_ and holds_ keep their defaults, and the
    // destructor then does nothing.
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    child_ = ::fork();
    if (child_ < 0) {
        for (const int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
        return;
    }
    if (child_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(file.c_str(), O_RDWR);
        const char answer = fd >= 0 && takeLock(fd, kind) ? 'y' : 'n';
        // _exit, not exit, so the child runs none of the parent's exit handlers and flushes none
        // of its streams.
        if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
        char ignored;
        // read returns 0 only once every write end of release is closed; the parent's end, closed
        // in the destructor, is the last one.
        while (::read(release[0], &ignored, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    // Blocks until the child answers, so holds() is settled when the constructor returns; a child
    // that ended without writing gives end of file and counts as not holding.
    holds_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
}

OtherProgramRecordLock::~OtherProgramRecordLock() {
    // The release end must close before waiting; otherwise the child never sees end of file and
    // waitpid never returns.
    if (release_ >= 0) ::close(release_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
}

std::string describe(OtherProgramRecordLock::Kind kind) {
    switch (kind) {
    case OtherProgramRecordLock::Kind::WriteLockOnWholeFile: return "WriteLockOnWholeFile";
    case OtherProgramRecordLock::Kind::ReadLockOnFirstBytes: return "ReadLockOnFirstBytes";
    case OtherProgramRecordLock::Kind::Lockf: return "Lockf";
    }
    return "Unknown";
}

void PrintTo(OtherProgramRecordLock::Kind kind, std::ostream* out) { *out << describe(kind); }

}  // namespace dorvane::testing

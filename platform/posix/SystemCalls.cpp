/*
 * Fills a SystemCalls with the host's own functions, so code that takes one can be given these or
 * a test's own. Off Linux, fallocate, renameat2 and statx have no host counterpart here, and fail
 * at once through errno with EOPNOTSUPP, EINVAL and ENOSYS.
 */
#include "platform/posix/SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace dorvane::platform {

SystemCalls SystemCalls::real() {
    SystemCalls calls{};
    // ::openat takes its mode through "...", which a plain function pointer cannot carry.
    calls.openat = [](int folderFd, const char* name, int flags, mode_t mode) {
        return ::openat(folderFd, name, flags, mode);
    };
    calls.close = ::close;
    calls.pread = ::pread;
    calls.pwrite = ::pwrite;
    calls.fstat = ::fstat;
    calls.fstatat = ::fstatat;
    calls.readlinkat = ::readlinkat;
    calls.stat = ::stat;
    calls.ftruncate = ::ftruncate;
#ifdef __linux__
    calls.fallocate = ::fallocate;
#else
    // A caller sees the same answer a Linux file system gives when it cannot preallocate.
    calls.fallocate = [](int, int, off_t, off_t) {
        errno = EOPNOTSUPP;
        return -1;
    };
#endif
    calls.fchmod = ::fchmod;
    calls.fchown = ::fchown;
    calls.flock = ::flock;
    // F_SETLK does not wait: it fails at once when another process holds a lock that conflicts.
    calls.setRecordLock = [](int fd, struct flock* lock) { return ::fcntl(fd, F_SETLK, lock); };
    calls.renameat = ::renameat;
#ifdef __linux__
    calls.renameat2 = ::renameat2;
    calls.statx = ::statx;
#else
    // EINVAL is the answer SystemCalls.h gives for a file system that takes no flags, so a caller
    // sees the same thing as there.
    calls.renameat2 = [](int, const char*, int, const char*, unsigned) {
        errno = EINVAL;
        return -1;
    };
    calls.statx = [](int, const char*, int, unsigned, struct statx*) {
        errno = ENOSYS;
        return -1;
    };
#endif
    calls.linkat = ::linkat;
    calls.fsync = ::fsync;
    calls.unlinkat = ::unlinkat;
    calls.fchdir = ::fchdir;
    calls.getdents = ::getdents64;
    calls.flistxattr = ::flistxattr;
    calls.fgetxattr = ::fgetxattr;
    calls.fsetxattr = ::fsetxattr;
    calls.fremovexattr = ::fremovexattr;
    calls.inotifyInit = ::inotify_init1;
    calls.inotifyAddWatch = ::inotify_add_watch;
    calls.inotifyRemoveWatch = ::inotify_rm_watch;
    calls.read = ::read;
    calls.poll = ::poll;
    calls.fstatfs = ::fstatfs;
    return calls;
}

}  // namespace dorvane::platform

#include "platform/posix/SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dorvane::platform {

SystemCalls SystemCalls::real() {
    SystemCalls calls{};
    // ::open takes its mode through "...", which a plain function pointer cannot carry.
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.close = ::close;
    calls.pread = ::pread;
    calls.pwrite = ::pwrite;
    calls.fstat = ::fstat;
    calls.fstatat = ::fstatat;
    calls.stat = ::stat;
    calls.lstat = ::lstat;
    calls.ftruncate = ::ftruncate;
#ifdef __linux__
    calls.fallocate = ::fallocate;
#else
    calls.fallocate = [](int, int, off_t, off_t) {
        errno = EOPNOTSUPP;
        return -1;
    };
#endif
    calls.fchmod = ::fchmod;
    calls.fchown = ::fchown;
    calls.flock = ::flock;
    calls.setRecordLock = [](int fd, struct flock* lock) { return ::fcntl(fd, F_SETLK, lock); };
    calls.rename = ::rename;
#ifdef RENAME_NOREPLACE
    calls.renameNoReplace = [](const char* from, const char* to) {
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    };
#else
    calls.renameNoReplace = [](const char*, const char*) {
        errno = ENOSYS;
        return -1;
    };
#endif
    calls.unlink = ::unlink;
    calls.chdir = ::chdir;
    calls.opendir = ::opendir;
    calls.readdir = ::readdir;
    calls.closedir = ::closedir;
    return calls;
}

}  // namespace dorvane::platform

#pragma once

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace dorvane::platform {

// Every system call PosixFileSystem makes goes through one of these, so a test can make a
// particular call fail. The fields take and return what the system functions do.
struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*pread)(int fd, void* bytes, size_t count, off_t offset);
    ssize_t (*pwrite)(int fd, const void* bytes, size_t count, off_t offset);
    int (*fstat)(int fd, struct stat* status);
    int (*fstatat)(int folderFd, const char* name, struct stat* status, int flags);
    int (*stat)(const char* path, struct stat* status);
    int (*lstat)(const char* path, struct stat* status);
    int (*ftruncate)(int fd, off_t length);
    int (*fallocate)(int fd, int mode, off_t offset, off_t length);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*flock)(int fd, int operation);
    // fcntl(fd, F_SETLK, lock): a POSIX record lock, as lockf and fcntl take them.
    int (*setRecordLock)(int fd, struct flock* lock);
    int (*rename)(const char* from, const char* to);
    // rename that fails with EEXIST rather than replace a file at "to" (renameat2 with
    // RENAME_NOREPLACE); EINVAL or ENOSYS where the system or the file system lacks it.
    int (*renameNoReplace)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*chdir)(const char* path);
    DIR* (*opendir)(const char* path);
    struct dirent* (*readdir)(DIR* folder);
    int (*closedir)(DIR* folder);

    // The host's own functions.
    static SystemCalls real();
};

// Calls again for as long as a signal cuts the call short.
template <typename Call>
auto retryInterrupted(Call call) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

}  // namespace dorvane::platform

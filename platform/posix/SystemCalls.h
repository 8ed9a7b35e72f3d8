#pragma once

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

namespace dorvane::platform {

// Every system call PosixFileSystem makes goes through one of these, so a test can make a
// particular call fail. The fields take and return what the system functions do. Names are
// taken relative to a folder's descriptor, never as whole paths another user could re-point.
struct SystemCalls {
    int (*openat)(int folderFd, const char* name, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*pread)(int fd, void* bytes, size_t count, off_t offset);
    ssize_t (*pwrite)(int fd, const void* bytes, size_t count, off_t offset);
    int (*fstat)(int fd, struct stat* status);
    int (*fstatat)(int folderFd, const char* name, struct stat* status, int flags);
    ssize_t (*readlinkat)(int folderFd, const char* name, char* target, size_t size);
    int (*stat)(const char* path, struct stat* status);
    int (*ftruncate)(int fd, off_t length);
    int (*fallocate)(int fd, int mode, off_t offset, off_t length);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*flock)(int fd, int operation);
    // fcntl(fd, F_SETLK, lock): a POSIX record lock, as lockf and fcntl take them.
    int (*setRecordLock)(int fd, struct flock* lock);
    int (*renameat)(int fromFolderFd, const char* from, int toFolderFd, const char* to);
    // renameat2 with its flags (RENAME_NOREPLACE); EINVAL where the file system takes none.
    int (*renameat2)(int fromFolderFd, const char* from, int toFolderFd, const char* to, unsigned flags);
    int (*linkat)(int fromFolderFd, const char* from, int toFolderFd, const char* to, int flags);
    int (*fsync)(int fd);
    // The attributes statx reports for what folderFd holds (STATX_ATTR_APPEND and the like).
    int (*statx)(int folderFd, const char* name, int flags, unsigned mask, struct statx* status);
    int (*unlinkat)(int folderFd, const char* name, int flags);
    int (*fchdir)(int fd);
    // Reads a folder's entries as struct dirent64 records into the buffer (getdents64).
    ssize_t (*getdents)(int folderFd, void* buffer, size_t size);
    ssize_t (*flistxattr)(int fd, char* names, size_t size);
    ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
    int (*fremovexattr)(int fd, const char* name);

    // What watching folders for changes takes (InotifyFolderWatch).
    int (*inotifyInit)(int flags);
    int (*inotifyAddWatch)(int inotifyFd, const char* path, uint32_t mask);
    int (*inotifyRemoveWatch)(int inotifyFd, int watch);
    ssize_t (*read)(int fd, void* bytes, size_t count);
    int (*poll)(struct pollfd* fds, nfds_t count, int timeoutMilliseconds);
    int (*fstatfs)(int fd, struct statfs* status);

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

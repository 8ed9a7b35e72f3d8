#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace dorvane::platform {

// Every system call PosixFileSystem makes goes through one of these, so a test can make a
// particular call fail. The fields take and return what the system functions do.
struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*fstat)(int fd, struct stat* status);
    int (*fstatat)(int folderFd, const char* name, struct stat* status, int flags);
    int (*stat)(const char* path, struct stat* status);
    int (*ftruncate)(int fd, off_t length);
    int (*flock)(int fd, int operation);
    int (*unlink)(const char* path);
    int (*chdir)(const char* path);
    DIR* (*fdopendir)(int fd);
    struct dirent* (*readdir)(DIR* folder);
    int (*closedir)(DIR* folder);

    // The host's own functions.
    static SystemCalls real();
};

}  // namespace dorvane::platform

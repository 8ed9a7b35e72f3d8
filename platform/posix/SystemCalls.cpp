#include "platform/posix/SystemCalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dorvane::platform {

SystemCalls SystemCalls::real() {
    SystemCalls calls{};
    // ::open takes its mode through "...", which a plain function pointer cannot carry.
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.close = ::close;
    calls.write = ::write;
    calls.fstat = ::fstat;
    calls.fstatat = ::fstatat;
    calls.stat = ::stat;
    calls.ftruncate = ::ftruncate;
    calls.flock = ::flock;
    calls.unlink = ::unlink;
    calls.chdir = ::chdir;
    calls.fdopendir = ::fdopendir;
    calls.readdir = ::readdir;
    calls.closedir = ::closedir;
    return calls;
}

}  // namespace dorvane::platform

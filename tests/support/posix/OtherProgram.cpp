/*
 * Opens the file read-write and, only if that worked, takes a non-blocking exclusive flock on it;
 * closing the descriptor drops the lock.
 */
#include "tests/support/OtherProgram.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dorvane::testing {

OtherProgramOpen::OtherProgramOpen(const std::filesystem::path& file)
    : handle_(::open(file.c_str(), O_RDWR | O_CLOEXEC)),
      holds_(handle_ >= 0 && ::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0) {}

OtherProgramOpen::~OtherProgramOpen() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace dorvane::testing

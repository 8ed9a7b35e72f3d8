#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <sys/types.h>

namespace dorvane::testing {

// Another process holding a POSIX record lock on a file, as databases and office programs
// take them. Record locks never conflict within one process, hence the child. The lock is held
// from construction until the object goes away.
class OtherProgramRecordLock {
public:
    enum class Kind {
        WriteLockOnWholeFile,  // fcntl F_SETLK, F_WRLCK
        ReadLockOnFirstBytes,  // fcntl F_SETLK, F_RDLCK over bytes 0 to 9
        Lockf,                 // lockf(F_TLOCK) from the start to the end
    };

    OtherProgramRecordLock(const std::filesystem::path& file, Kind kind);
    ~OtherProgramRecordLock();
    OtherProgramRecordLock(const OtherProgramRecordLock&) = delete;
    OtherProgramRecordLock& operator=(const OtherProgramRecordLock&) = delete;

    // Whether the child took the lock and holds it.
    bool holds() const { return holds_; }

private:
    pid_t child_ = -1;
    int release_ = -1;  // closing it lets the child end
    bool holds_ = false;
};

std::string describe(OtherProgramRecordLock::Kind kind);
void PrintTo(OtherProgramRecordLock::Kind kind, std::ostream* out);

}  // namespace dorvane::testing

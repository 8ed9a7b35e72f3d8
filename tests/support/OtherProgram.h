#pragma once

#include <filesystem>

namespace dorvane::testing {

// Another program's open of a file for writing, made the way this system shuts writers out
// of each other: on Windows through the open's sharing mode (none), on POSIX, whose files have
// no sharing modes, through an exclusive lock taken beside the open.
class OtherProgramOpen {
public:
    explicit OtherProgramOpen(const std::filesystem::path& file);
    ~OtherProgramOpen();
    OtherProgramOpen(const OtherProgramOpen&) = delete;
    OtherProgramOpen& operator=(const OtherProgramOpen&) = delete;

    // Whether the open, lock included, went through.
    bool holds() const { return holds_; }

private:
    long long handle_;
    bool holds_;
};

}  // namespace dorvane::testing

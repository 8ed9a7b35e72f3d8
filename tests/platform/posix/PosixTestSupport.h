#pragma once

#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace dorvane::testing {

// A plain fixed drive; the root is resolved the way the start folder is.
platform::DriveMapping driveAt(char letter, const std::filesystem::path& hostRoot);

// The drive pair of musicAndUnpluggedDrives as the POSIX layer's table, for a PosixFileSystem
// of the test's own calls.
std::vector<platform::DriveMapping> musicAndUnpluggedDriveTable(const TempTree& tree);

// Results a check run in a child process hands back as its exit status.
enum class ChildOutcome : int {
    Passed = 0,
    NoError,
    WrongCode,
    WrongMessage,
    WrongException,
    TreeNotReachable,
    CannotDropPrivileges,
    ForkFailed,
    Crashed,
};
std::string describe(ChildOutcome outcome);
void PrintTo(ChildOutcome outcome, std::ostream* out);

// Runs the check where permission bits bind: as "nobody" in a child when running as root
// (root passes every permission check), in this process otherwise.
ChildOutcome runWithoutPrivileges(const std::function<ChildOutcome()>& check);

// Runs the body in a child process and returns its exit status, or -1 when it did not exit.
int exitStatusInChild(const std::function<int()>& body);

ChildOutcome expectInOutError(const std::function<void()>& action, int code, const std::string& message);

}  // namespace dorvane::testing

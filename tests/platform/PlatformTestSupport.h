#pragma once

#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace dorvane::testing {

// A plain fixed drive; the root is resolved the way the start folder is.
platform::DriveMapping driveAt(char letter, const std::filesystem::path& hostRoot);

// Tests really change the working folder; this puts it back before the trees go away.
class WorkingFolderGuard {
public:
    WorkingFolderGuard();
    ~WorkingFolderGuard();
    WorkingFolderGuard(const WorkingFolderGuard&) = delete;
    WorkingFolderGuard& operator=(const WorkingFolderGuard&) = delete;

private:
    std::filesystem::path saved_;
};

// Whether the process's working folder is this host folder.
::testing::AssertionResult isWorkingFolder(const std::filesystem::path& folder);

// The EInOutError the action throws; nullopt when it throws none.
std::optional<EInOutError> inOutErrorFrom(const std::function<void()>& action);

// Every entry the listing reports, name to attributes, in the order reported.
std::vector<std::pair<std::string, unsigned>> listEntries(platform::FileSystem& files, const std::string& folder,
                                                          const std::string& pattern = "*.*",
                                                          unsigned wanted = 0);
std::map<std::string, unsigned> entryMap(platform::FileSystem& files, const std::string& folder,
                                         const std::string& pattern = "*.*", unsigned wanted = 0);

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

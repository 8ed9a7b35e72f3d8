#pragma once

#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvane::testing {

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

void writeText(platform::OutputFile& file, std::string_view text);

}  // namespace dorvane::testing

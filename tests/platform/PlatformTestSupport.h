#pragma once

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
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

// The names in a host folder as the host lists them, dot-names included.
std::set<std::string> hostNamesIn(const std::filesystem::path& folder);

// The listing tests' tree: Album with a track, a hidden track, a hidden and a plain subfolder,
// and song.mp3 beside it at the root.
void buildAlbumTree(const TempTree& tree);

// M: on the tree's root and R: on its folder "unplugged", which is not there: a drive without
// its medium. The layer of this build, starting at the tree's root.
std::unique_ptr<platform::FileSystem> musicAndUnpluggedDrives(const TempTree& tree);

// A drive kind's name, for describing drives in a failure message.
std::string kindName(platform::DriveKind kind);

// A save that must be refused, and what it must leave as it was.
struct SaveRefusal {
    const char* label;
    std::function<void(const TempTree&)> prepare;
    const char* path;
    const char* hostFile;  // in the tree; "" for nothing to check
    const char* content;   // the host file's content before and after; nullptr: must not exist
    bool heldByAnother = false;         // another program holds the host file open
    const char* neverOpened = nullptr;  // a host path, absolute or in the tree, the save must not open
};
void PrintTo(const SaveRefusal& row, std::ostream* out);

// Saves some text at the path and expects EFCreateError naming the path as passed.
::testing::AssertionResult saveIsRefused(platform::FileSystem& files, const char* path);

// Whether the row's host file holds its content still, or is still absent.
void expectLeftAsItWas(const TempTree& tree, const SaveRefusal& row);

}  // namespace dorvane::testing

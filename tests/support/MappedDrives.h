#pragma once

#include "platform/FileSystem.h"
#include "tests/support/TempTree.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dorvane::testing {

// A drive letter over a host folder. A host folder that does not exist, or is no folder,
// stands for a drive without a medium.
struct MappedDrive {
    char letter;
    std::filesystem::path hostRoot;
    bool distinguishesCase = true;
    bool keepsCase = true;
    platform::DriveKind kind = platform::DriveKind::Fixed;
    std::string volumeLabel = {};
};

// The platform layer of this build with the given host folders as drives, starting in
// startHostFolder. On POSIX the drive table is exactly the list; on Windows the letters are
// mapped for real beside the system's own drives, and the case rules are the volume's own.
std::unique_ptr<platform::FileSystem> fileSystemWithDrives(const std::vector<MappedDrive>& drives,
                                                           const std::filesystem::path& startHostFolder);

// The common case: the tree's root as drive M:, starting at its root.
std::unique_ptr<platform::FileSystem> fileSystemOnTree(const TempTree& tree, std::string_view startRelative = "");

// The error codes where the two layers' systems answer the same request differently.
struct SystemAnswers {
    int unknownDrive;        // entering or listing a letter that names no drive
    int fileListedAsFolder;  // listing the entries of a file as if it were a folder
};
extern const SystemAnswers systemAnswers;

}  // namespace dorvane::testing

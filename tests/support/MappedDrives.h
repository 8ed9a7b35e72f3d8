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
// startHostFolder. On POSIX the drive table is exactly the list. On Windows the letters are
// mapped for real, for the whole process and beside the system's own drives, until the file
// system goes away; the case rules are then the volume's own, and kind and label are set only
// under Wine. A drive without a medium answers ERROR_NOT_READY there, as Windows answers.
std::unique_ptr<platform::FileSystem> fileSystemWithDrives(const std::vector<MappedDrive>& drives,
                                                           const std::filesystem::path& startHostFolder);

// The common case: the tree's root as drive M:, starting at its root.
std::unique_ptr<platform::FileSystem> fileSystemOnTree(const TempTree& tree, std::string_view startRelative = "");

// The error codes where the two layers' systems answer the same request differently.
struct SystemAnswers {
    int unknownDrive;        // entering or listing a letter that names no drive
    int fileListedAsFolder;  // listing the entries of a file as if it were a folder
    char groupSeparator;     // in a group playlist's lines, the one this system's players resolve
};
extern const SystemAnswers systemAnswers;

// A group playlist's bytes for these subfolders: "Jazz/Jazz.m3u" CR LF and so on.
std::string groupPlaylistText(const std::vector<std::string>& subfolders);

}  // namespace dorvane::testing

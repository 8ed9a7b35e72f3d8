#pragma once

#include "platform/FileSystem.h"
#include "tests/support/TempTree.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dorvane::testing {

struct MappedDrive {
    char letter;
    std::filesystem::path hostRoot;
    bool distinguishesCase = true;
    bool keepsCase = true;
    platform::DriveKind kind = platform::DriveKind::Fixed;
    std::string volumeLabel = {};
};

// The host's file system with the given host folders as drives, starting in startHostFolder.
std::unique_ptr<platform::FileSystem> fileSystemWithDrives(const std::vector<MappedDrive>& drives,
                                                           const std::filesystem::path& startHostFolder);

// The common case: the tree's root as drive M:, starting at its root.
std::unique_ptr<platform::FileSystem> fileSystemOnTree(const TempTree& tree, std::string_view startRelative = "");

}  // namespace dorvane::testing

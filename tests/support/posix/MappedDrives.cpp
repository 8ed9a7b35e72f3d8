/*
 * Builds the POSIX platform layer for tests. Each mapped drive becomes one drive-table entry with
 * its letter, kind, label and case rules copied as given and its host root resolved where
 * possible. The file system starts in the given host folder. The error codes listed are the ones
 * this layer gives for an unknown drive and for listing a file.
 */
#include "tests/support/MappedDrives.h"

#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"

namespace dorvane::testing {

const SystemAnswers systemAnswers{error_code::InvalidDrive, error_code::DirectoryExpected, '/'};

std::unique_ptr<platform::FileSystem> fileSystemWithDrives(const std::vector<MappedDrive>& drives,
                                                           const std::filesystem::path& startHostFolder) {
    std::vector<platform::DriveMapping> table;
    for (const MappedDrive& drive : drives) {
        platform::DriveMapping mapping;
        mapping.info.letter = drive.letter;
        mapping.info.kind = drive.kind;
        mapping.info.volumeLabel = drive.volumeLabel;
        mapping.info.distinguishesCase = drive.distinguishesCase;
        mapping.info.keepsCase = drive.keepsCase;
        std::error_code missing;
        // On error the root is kept as given, so a folder that does not exist still gets a table
        // entry and stands for a drive without a medium.
        const auto resolved = std::filesystem::weakly_canonical(drive.hostRoot, missing);
        mapping.hostRoot = (missing ? drive.hostRoot : resolved).string();
        table.push_back(mapping);
    }
    return std::make_unique<platform::PosixFileSystem>(std::move(table), startHostFolder.string());
}

std::unique_ptr<platform::FileSystem> fileSystemOnTree(const TempTree& tree, std::string_view startRelative) {
    return fileSystemWithDrives({{'M', tree.root()}}, tree.path(startRelative));
}

}  // namespace dorvane::testing

/*
 * Stands in for the file system with one drive, M:, whose root is the only folder it enters. Any
 * folder, pattern or attribute read returns the same generated names, and every save fails.
 */
#include "tests/app/GeneratedFileSystem.h"

#include "platform/Errors.h"

#include <cstdio>

namespace dorvane::testing {

GeneratedFileSystem::GeneratedFileSystem(int fileCount) {
    for (int i = 0; i < fileCount; ++i) names_.push_back(fileName(i));
}

std::string GeneratedFileSystem::fileName(int position) {
    char name[32];
    // The number is zero-padded to six digits, so position 42 gives "track000042.mp3", and names
    // up to position 999999 sort in position order.
    std::snprintf(name, sizeof name, "track%06d.mp3", position);
    return name;
}

std::vector<platform::DriveInfo> GeneratedFileSystem::presentDrives() {
    platform::DriveInfo drive;
    drive.letter = 'M';
    return {drive};
}

bool GeneratedFileSystem::distinguishesCase(char) { return true; }

void GeneratedFileSystem::enterFolder(std::string_view path) {
    // Only "M:" or "M:\" is accepted, and either leaves the current folder at "M:\"; any other
    // path throws PathNotFound.
    if (path != "M:" && path != "M:\\") throw EInOutError(error_code::PathNotFound);
    current_ = "M:\\";
}

void GeneratedFileSystem::forEachEntry(std::string_view, std::string_view, unsigned,
                                       const platform::EntryVisitor& visit) {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // When set, onVisit hears each position just before that entry is handed to the visitor.
        if (onVisit) onVisit(static_cast<int>(i));
        visit({names_[i], 0});
    }
}

void GeneratedFileSystem::saveFile(std::string_view path, std::string_view) {
    // Every save throws EFCreateError naming the path, so no walk over this file system can write
    // a playlist.
    throw EFCreateError(path);
}

}  // namespace dorvane::testing

/*
 * Helpers shared by the platform tests. They check the process's real working folder and restore
 * it after a test, capture the EInOutError an action throws, and turn forEachEntry listings into
 * vectors or maps. They also check that a save is refused with EFCreateError naming the path as
 * passed, and that the refused save left the host file as it was.
 */
#include "tests/platform/PlatformTestSupport.h"

#include <fstream>
#include <system_error>

namespace dorvane::testing {

// A file made in the folder by its host path must be there by its bare name. Unlike comparing
// paths, this holds where one folder has two names, as a mapped drive gives it on Windows.
::testing::AssertionResult isWorkingFolder(const std::filesystem::path& folder) {
    const std::string marker = "dorvane-working-folder-marker";
    // Written by the host path and probed by the bare relative name, so the check passes only when
    // the relative name resolves in this folder.
    std::ofstream(folder / marker).put('x');
    std::error_code error;
    const bool found = std::filesystem::exists(marker, error);
    // Removed whether or not it was found; failures of exists and remove go into the error_code
    // instead of being thrown.
    std::filesystem::remove(folder / marker, error);
    if (found) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "working folder is " << std::filesystem::current_path() << ", not "
                                         << folder;
}

// Saves the working folder at construction; the destructor restores it and ignores any failure.
WorkingFolderGuard::WorkingFolderGuard() : saved_(std::filesystem::current_path()) {}

WorkingFolderGuard::~WorkingFolderGuard() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
}

std::optional<EInOutError> inOutErrorFrom(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& error) {
        // Returned as a copy; an exception of any other type passes on to the caller.
        return error;
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, unsigned>> listEntries(platform::FileSystem& files, const std::string& folder,
                                                          const std::string& pattern, unsigned wanted) {
    std::vector<std::pair<std::string, unsigned>> entries;
    files.forEachEntry(folder, pattern, wanted, [&](const platform::DirectoryEntry& entry) {
        entries.emplace_back(std::string(entry.name), entry.attributes);
    });
    return entries;
}

std::map<std::string, unsigned> entryMap(platform::FileSystem& files, const std::string& folder,
                                         const std::string& pattern, unsigned wanted) {
    std::map<std::string, unsigned> entries;
    // A name reported twice keeps the attributes from its last report.
    for (auto& [name, attributes] : listEntries(files, folder, pattern, wanted)) entries[name] = attributes;
    return entries;
}

std::set<std::string> hostNamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // directory_iterator skips . and .., and throws if the folder cannot be read.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void PrintTo(const SaveRefusal& row, std::ostream* out) { *out << row.label; }

::testing::AssertionResult saveIsRefused(platform::FileSystem& files, const char* path) {
    try {
        // These are the same bytes the ReadOnlyFileThatHoldsTheTextAlready row stores, so that row
        // demands a refusal even when nothing would change.
        files.saveFile(path, "new text\r\n");
    } catch (const EFCreateError& error) {
        // Both the class name and the exact message must match; an exception of another type is
        // not caught here.
        if (error.className() == "EFCreateError" && error.message() == std::string("Cannot create file ") + path)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << error.className() << ": " << error.message();
    }
    return ::testing::AssertionFailure() << "no error for " << path;
}

void expectLeftAsItWas(const TempTree& tree, const SaveRefusal& row) {
    // An empty hostFile means nothing to check; a nullptr content means the file must still be
    // absent.
    if (*row.hostFile == '\0') return;
    if (row.content == nullptr) EXPECT_FALSE(tree.exists(row.hostFile)) << row.hostFile;
    else EXPECT_EQ(tree.read(row.hostFile), row.content);
}

void buildAlbumTree(const TempTree& tree) {
    tree.file("Album/01.mp3", "x");
    tree.file("Album/.hidden.mp3", "x");
    tree.folder("Album/.config");
    tree.folder("Album/Disc 2");
    tree.file("song.mp3", "x");
}

std::unique_ptr<platform::FileSystem> musicAndUnpluggedDrives(const TempTree& tree) {
    return fileSystemWithDrives({{'M', tree.root()}, {'R', tree.path("unplugged")}}, tree.root());
}

std::string kindName(platform::DriveKind kind) {
    switch (kind) {
    case platform::DriveKind::Removable: return "Removable";
    case platform::DriveKind::Fixed: return "Fixed";
    case platform::DriveKind::Remote: return "Remote";
    case platform::DriveKind::CdRom: return "CdRom";
    case platform::DriveKind::RamDisk: return "RamDisk";
    }
    // Reached only for a value outside the named kinds.
    return "?";
}

}  // namespace dorvane::testing

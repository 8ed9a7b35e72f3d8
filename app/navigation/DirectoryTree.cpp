/*
 * Keeps drlb's folder and builds its rows: the root, one row per path component, then the folder's
 * visible subfolders, sorted and with case duplicates removed. Moves go through moveToFolder or
 * switchDrive, which enter the folder in the file system and read the current folder back.
 * showFolder builds the new rows before committing anything, notifies subscribers, and then runs
 * the change sequence. That sequence moves the linked subfolder list, writes the label and calls
 * the handler, in that order. start reads the drives once and builds rows without running the
 * change sequence.
 */
#include "app/navigation/DirectoryTree.h"

#include "app/navigation/DriveBox.h"
#include "base/AsciiText.h"
#include "playlist/EntryOrder.h"

#include <algorithm>

namespace dorvane::navigation {
namespace attr = platform::attribute;

namespace {

// Hidden and system folders never get a row, and "." and ".." are dropped by name.
bool isSubfolderRowEntry(const platform::DirectoryEntry& entry) {
    if ((entry.attributes & attr::Directory) == 0) return false;
    if ((entry.attributes & (attr::Hidden | attr::System)) != 0) return false;
    return entry.name != "." && entry.name != "..";
}

// The components after the drive: C:\Music\Rock gives Music and Rock.
std::vector<std::string_view> componentsOf(std::string_view folder) {
    // The first three characters are taken to be the drive part; "C:\" gives no components, so its
    // root row is the current row.
    return ascii::split(folder.size() > 3 ? folder.substr(3) : std::string_view{}, '\\');
}

bool keepsCase(const std::vector<platform::DriveInfo>& drives, char drive) {
    for (const platform::DriveInfo& info : drives)
        if (info.letter == drive) return info.keepsCase;
    // A drive missing from the list read at start is treated as keeping case, so its names are
    // drawn as they are.
    return true;
}

}  // namespace

DirectoryTree::DirectoryTree(platform::FileSystem& fileSystem)
    : fileSystem_(fileSystem), folder_(fileSystem.currentFolder()) {}

char DirectoryTree::drive() const { return playlist::driveLetterOf(folder_); }

void DirectoryTree::setFileList(playlist::FolderListing* fileList) {
    // The old list is unlinked before the new one is linked, so only the current list points back
    // at this tree.
    if (fileList_) fileList_->setTreeLink(nullptr);
    fileList_ = fileList;
    if (fileList_) fileList_->setTreeLink(this);
}

void DirectoryTree::setLabel(LabelWriter writer) {
    label_ = std::move(writer);
    if (label_) label_(folder_);
}

void DirectoryTree::start() {
    if (started_) return;
    started_ = true;
    drives_ = fileSystem_.presentDrives();
    rebuildRows();
}

void DirectoryTree::moveToFolder(std::string_view path) {
    // An empty path or the folder already shown does nothing, and no change sequence runs.
    if (path.empty() || playlist::isSameFolderPath(fileSystem_, path, folder_)) return;
    const char target = playlist::driveLetterOf(path);
    // A path with no drive letter (0) never switches drives; a cross-drive move goes through the
    // drive box when there is one, so the box's selection follows.
    if (target != 0 && target != drive()) {
        if (driveBox_)
            driveBox_->chooseDrive(target);
        else
            switchDrive(target);
    }
    fileSystem_.enterFolder(path);
    // The folder is read back from the file system, so folder_ holds the file system's form of the
    // path rather than the caller's.
    showFolder(fileSystem_.currentFolder());
}

bool DirectoryTree::movesByEntering(std::string_view path) const {
    return playlist::driveLetterOf(path) == drive() && !playlist::isSameFolderPath(fileSystem_, path, folder_);
}

void DirectoryTree::switchDrive(char letter) {
    // A lower-case letter is accepted; for example "d" enters "D:" and the tree shows whatever
    // folder the file system then reports as current.
    const char target = ascii::upper(letter);
    if (target == drive()) return;
    fileSystem_.enterFolder(std::string{target, ':'});
    showFolder(fileSystem_.currentFolder());
}

void DirectoryTree::openRow(int index) {
    // An index outside the rows is ignored, and so is the current folder's own row.
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return;
    const TreeRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.kind == TreeRow::Kind::Current) return;
    // The path is copied because moveToFolder replaces rows_, which would leave a reference into
    // the old rows dangling.
    const std::string target = row.path;
    moveToFolder(target);
}

void DirectoryTree::showFolder(std::string folder) {
    // The rows are read first, so a folder that cannot be read leaves the tree as it was.
    std::vector<TreeRow> rows = rowsFor(folder);
    folder_ = std::move(folder);
    rows_ = std::move(rows);
    rowsRebuilt_.notify();
    runChangeSequence();
}

void DirectoryTree::rebuildRows() {
    // Unlike showFolder, this rebuild runs no change sequence.
    rows_ = rowsFor(folder_);
    rowsRebuilt_.notify();
}

std::vector<TreeRow> DirectoryTree::rowsFor(const std::string& folder) const {
    std::vector<TreeRow> rows;
    const char ownDrive = playlist::driveLetterOf(folder);
    const bool drawLower = ownDrive != 0 && !keepsCase(drives_, ownDrive);
    auto shown = [drawLower](std::string_view text) { return drawLower ? ascii::lowerCopy(text) : std::string(text); };

    const std::vector<std::string_view> components = componentsOf(folder);
    // Example: for C:\Music\Rock this gives "C:\" at level 0, Music at level 1 with path C:\Music,
    // Rock at level 2 as the current row, and its subfolders at level 3.
    std::string path = folder.substr(0, std::min<std::size_t>(folder.size(), 3));
    rows.push_back({components.empty() ? TreeRow::Kind::Current : TreeRow::Kind::Root, shown(path), 0, path});
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) path += '\\';
        path += components[i];
        const bool isCurrent = i + 1 == components.size();
        rows.push_back({isCurrent ? TreeRow::Kind::Current : TreeRow::Kind::Ancestor, shown(components[i]),
                        static_cast<int>(i + 1), path});
    }

    std::vector<std::string> names;
    // Hidden and system folders are requested so they are returned at all; isSubfolderRowEntry
    // then drops them.
    fileSystem_.forEachEntry(folder, "*.*", attr::Directory | attr::Hidden | attr::System,
                             [&](const platform::DirectoryEntry& entry) {
                                 if (isSubfolderRowEntry(entry)) names.emplace_back(entry.name);
                             });
    // Sorting first puts names that differ only in case next to each other, so unique keeps the
    // first name of each such run in sort order.
    playlist::sortEntries(names, collation_);
    // Names that differ only in case are one folder, except on a volume that tells them apart.
    if (ownDrive == 0 || !fileSystem_.distinguishesCase(ownDrive))
        names.erase(std::unique(names.begin(), names.end(), ascii::equalIgnoringCase), names.end());

    // A root such as "C:\" already ends in a backslash, so none is added to it.
    const std::string prefix = folder.back() == '\\' ? folder : folder + "\\";
    const int level = static_cast<int>(components.size()) + 1;
    for (std::string& name : names) rows.push_back({TreeRow::Kind::Subfolder, shown(name), level, prefix + name});
    return rows;
}

void DirectoryTree::runChangeSequence() {
    if (fileList_) fileList_->setFolder(folder_);
    if (label_) label_(folder_);
    if (onChange_) onChange_();
}

}  // namespace dorvane::navigation

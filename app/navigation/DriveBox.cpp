/*
 * Keeps the list of present drives, each with its drawn text, and the upper-case letter the box
 * holds, and passes a chosen drive on to the directory tree. start builds the list and takes the
 * tree's drive; chooseItem and chooseDrive change the held letter, notify subscribers, then ask
 * the tree to switch. Items hold lower-case letters while drive_ holds upper case, so every
 * comparison goes through ascii::upper.
 */
#include "app/navigation/DriveBox.h"

#include "app/navigation/DirectoryTree.h"
#include "base/AsciiText.h"
#include "playlist/FolderListing.h"

namespace dorvane::navigation {

// Removable drives show the letter only; remote drives show the network name when one is set, else
// the bracketed label as the local kinds do. Letter 'C' with label "Data" gives "c: [data]".
std::string driveItemText(const platform::DriveInfo& drive) {
    const std::string letter{ascii::lower(drive.letter), ':'};
    const std::string bracketedLabel = letter + " [" + drive.volumeLabel + "]";
    switch (drive.kind) {
    case platform::DriveKind::Removable: return letter;
    case platform::DriveKind::Remote:
        return drive.networkName.empty() ? ascii::lowerCopy(bracketedLabel) : ascii::lowerCopy(letter + " " + drive.networkName);
    case platform::DriveKind::Fixed:
    case platform::DriveKind::CdRom:
    case platform::DriveKind::RamDisk: return ascii::lowerCopy(bracketedLabel);
    }
    return letter;
}

DriveBox::DriveBox(platform::FileSystem& fileSystem)
    : fileSystem_(fileSystem), drive_(playlist::driveLetterOf(fileSystem.currentFolder())) {}

void DriveBox::start() {
    items_.clear();
    for (const platform::DriveInfo& info : fileSystem_.presentDrives()) {
        const char letter = ascii::lower(info.letter);
        items_.push_back({letter, info.kind, driveItemText(info)});
    }
    // Only with a tree set does the held drive follow it; otherwise the letter from the start
    // folder stays.
    if (tree_) drive_ = tree_->drive();
    selectionChanged_.notify();
}

int DriveBox::selectedIndex() const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (ascii::upper(items_[i].letter) == drive_) return static_cast<int>(i);
    return -1;
}

void DriveBox::chooseItem(int index) {
    // Indices out of range, -1 included, are ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
    chooseDrive(items_[static_cast<std::size_t>(index)].letter);
}

void DriveBox::chooseDrive(char letter) {
    const char target = ascii::upper(letter);
    if (target == drive_) return;
    // The box keeps the chosen letter even when the switch fails, so choosing it again does
    // nothing until another drive has been chosen in between.
    drive_ = target;
    selectionChanged_.notify();
    if (tree_) tree_->switchDrive(target);
}

}  // namespace dorvane::navigation

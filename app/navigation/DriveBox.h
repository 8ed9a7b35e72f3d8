#pragma once

#include "platform/FileSystem.h"
#include "base/Notifier.h"

#include <functional>
#include <string>
#include <vector>

namespace dorvane::navigation {

class DirectoryTree;

struct DriveItem {
    char letter = 'c';  // lower case, as drawn
    platform::DriveKind kind = platform::DriveKind::Fixed;
    std::string text;   // "a:", "c: [data]", "m: \\server\share"
};

// The drive box drvcb without its drawing: the present drives, built once, and the drive it holds.
class DriveBox {
public:
    explicit DriveBox(platform::FileSystem& fileSystem);

    void setTree(DirectoryTree* tree) { tree_ = tree; }
    // Told when the list is built and whenever the box holds another drive.
    Subscription whenSelectionChanged(std::function<void()> handler) { return selectionChanged_.subscribe(std::move(handler)); }

    // The box's view exists: it lists the drives and selects the tree's drive; nothing moves.
    void start();
    const std::vector<DriveItem>& items() const { return items_; }
    int selectedIndex() const;
    char drive() const { return drive_; }

    // The user chose an item (mouse or keyboard): switches the drive at once.
    void chooseItem(int index);
    // Choosing by letter: what the tree does when a move crosses to another drive.
    void chooseDrive(char letter);

private:
    platform::FileSystem& fileSystem_;
    DirectoryTree* tree_ = nullptr;
    Notifier<> selectionChanged_;
    std::vector<DriveItem> items_;
    char drive_ = 0;  // upper case; 0 when the start folder has no drive letter
};

// The text of a drive's item, in lower case.
std::string driveItemText(const platform::DriveInfo& drive);

}  // namespace dorvane::navigation

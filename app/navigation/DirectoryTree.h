#pragma once

#include "platform/FileSystem.h"
#include "base/Notifier.h"
#include "playlist/FolderListing.h"
#include "playlist/FolderTreeLink.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::navigation {

class DriveBox;

struct TreeRow {
    enum class Kind { Root, Ancestor, Current, Subfolder };
    Kind kind = Kind::Root;
    std::string text;  // as drawn: lower case on a volume that keeps no case
    int level = 0;     // indentation step
    std::string path;  // the folder opening the row moves to
};

// The directory tree drlb without its drawing: its folder, its rows, and the moves that
// carry the subfolder list, the folder label and the tree's change handler along.
class DirectoryTree : public playlist::FolderTreeLink {
public:
    using LabelWriter = std::function<void(const std::string& folder)>;
    using ChangeHandler = std::function<void()>;

    explicit DirectoryTree(platform::FileSystem& fileSystem);

    const std::string& folder() const { return folder_; }
    char drive() const;

    // The links the window makes once: the subfolder list (which gets this tree as its tree
    // link), the drive box, the folder label (written at once), the change handler.
    void setFileList(playlist::FolderListing* fileList);
    void setDriveBox(DriveBox* driveBox) { driveBox_ = driveBox; }
    void setLabel(LabelWriter writer);
    void setOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }
    // The order subfolder rows sort in; null (until told) for the C locale's.
    void setCollation(const platform::Collation* collation) { collation_ = collation; }
    // Told after every rebuild of the rows, so a view can redraw them.
    Subscription whenRowsRebuilt(std::function<void()> handler) { return rowsRebuilt_.subscribe(std::move(handler)); }

    // The tree's view exists: it builds its rows. No change sequence runs.
    void start();
    const std::vector<TreeRow>& rows() const { return rows_; }

    // Double-click or Enter on a row.
    void openRow(int index);
    // Writing the tree's folder: a move, through the drive box when the drive differs.
    void moveToFolder(std::string_view path);
    void moveTreeTo(std::string_view path) override { moveToFolder(path); }
    // A move on the tree's own drive to another folder begins by entering it.
    bool movesByEntering(std::string_view path) const override;
    // The drive box chose another drive.
    void switchDrive(char letter);

private:
    void showFolder(std::string folder);
    void rebuildRows();
    std::vector<TreeRow> rowsFor(const std::string& folder) const;
    void runChangeSequence();

    platform::FileSystem& fileSystem_;
    const platform::Collation* collation_ = nullptr;
    std::string folder_;
    playlist::FolderListing* fileList_ = nullptr;
    DriveBox* driveBox_ = nullptr;
    LabelWriter label_;
    ChangeHandler onChange_;
    Notifier<> rowsRebuilt_;
    bool started_ = false;
    std::vector<platform::DriveInfo> drives_;  // read once, as the drive box reads its list
    std::vector<TreeRow> rows_;
};

}  // namespace dorvane::navigation

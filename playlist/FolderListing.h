#pragma once

#include "platform/Collation.h"
#include "platform/FileSystem.h"
#include "base/Notifier.h"
#include "playlist/FileType.h"
#include "playlist/FolderPath.h"
#include "playlist/FolderTreeLink.h"
#include "playlist/MouseCursor.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::playlist {

// One folder's entries as a file list shows them: file names, or subfolders as [name]
// together with [.] and [..], sorted. Reads the folder again only when it is moved to
// another folder, its Mask or FileType change, or it starts.
class FolderListing {
public:
    using ChangeHandler = std::function<void(FolderListing& sender)>;

    static constexpr std::size_t NoEntryLimit = std::numeric_limits<int>::max();

    explicit FolderListing(platform::FileSystem& fileSystem, std::size_t entryLimit = NoEntryLimit);

    const std::string& folder() const { return folder_; }
    // Moves to the folder the text names; the same folder (in the volume's case rule) costs nothing.
    void setFolder(std::string_view path);

    const std::string& mask() const { return mask_; }
    void setMask(std::string mask);
    FileType fileType() const { return fileType_; }
    void setFileType(FileType fileType);

    void setTreeLink(FolderTreeLink* tree) { tree_ = tree; }
    void setOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }
    void setMouseCursor(MouseCursor* cursor) { cursor_ = cursor; }
    // The order the entries sort in; null (until told) for the C locale's: bytes, ASCII letters
    // folded. Taken at the next read.
    void setCollation(const platform::Collation* collation) { collation_ = collation; }
    // Told after every rebuild of the entries, so a view can redraw them.
    Subscription whenEntriesRebuilt(std::function<void()> handler) { return entriesRebuilt_.subscribe(std::move(handler)); }

    // The listing's view exists: from now on it reads its folder. The first read happens here.
    void start();
    bool started() const { return started_; }

    int count() const { return static_cast<int>(entries_.size()); }
    std::string entry(int index) const;
    const std::vector<std::string>& entries() const { return entries_; }

    // Points the listing (or, through the tree link, the tree) at a folder path.
    void MoveToPath(std::string_view path);
    // Reads the folder shown again, for entries that may have changed since it was read.
    void reread();

    // The user moved the selection; -1 for none.
    void select(int index);
    int selectedIndex() const { return selected_; }

private:
    // Enters the folder and goes back, raising only when the folder cannot be entered.
    void checkFolder(std::string_view path);
    // Whether the move to the path enters it before it changes anything, which checks it too.
    bool movesByEntering(std::string_view path) const;
    // The re-read of a folder just entered.
    void readEnteredFolder();
    void collect(std::string_view pattern, unsigned searchAttributes);
    // The next entry: a folder as [name].
    void add(std::string_view name, bool isFolder);
    bool isSameFolder(std::string_view path) const { return isSameFolderPath(fileSystem_, path, folder_); }
    void notifyChange();

    platform::FileSystem& fileSystem_;
    const platform::Collation* collation_ = nullptr;
    std::size_t entryLimit_;
    std::string folder_;
    std::string mask_ = "*.*";
    FileType fileType_{FileAttr::ftNormal};
    FolderTreeLink* tree_ = nullptr;
    ChangeHandler onChange_;
    MouseCursor* cursor_ = nullptr;
    Notifier<> entriesRebuilt_;
    bool started_ = false;
    std::vector<std::string> entries_;
    std::size_t filled_ = 0;  // entries the read under way has written
    int selected_ = -1;
    int lastNotified_ = -1;
};

}  // namespace dorvane::playlist

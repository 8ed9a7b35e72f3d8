#include "playlist/FolderListing.h"

#include "base/AsciiText.h"
#include "platform/Errors.h"
#include "playlist/EntryOrder.h"

#include <new>
#include <utility>

namespace dorvane::playlist {
namespace attr = platform::attribute;

namespace {

constexpr std::size_t HourGlassPosition = 100;
constexpr unsigned AttributesPassedOverUnlessAsked =
    attr::Hidden | attr::System | attr::VolumeId | attr::Directory;

unsigned searchAttributesOf(FileType type) {
    unsigned search = 0;
    if (type.contains(FileAttr::ftReadOnly)) search |= attr::ReadOnly;
    if (type.contains(FileAttr::ftHidden)) search |= attr::Hidden;
    if (type.contains(FileAttr::ftSystem)) search |= attr::System;
    if (type.contains(FileAttr::ftVolumeID)) search |= attr::VolumeId;
    if (type.contains(FileAttr::ftDirectory)) search |= attr::Directory;
    if (type.contains(FileAttr::ftArchive)) search |= attr::Archive;
    return search;
}

bool isAbsoluteFolderPath(std::string_view path) {
    return driveLetterOf(path) != 0 && path.size() >= 3 && (path[2] == '\\' || path[2] == '/');
}

// C:\Music\Rock\ names the same folder as C:\Music\Rock; a root keeps its "\".
std::string_view withoutTrailingSeparator(std::string_view path) {
    while (path.size() > 1 && path.back() == '\\' && !(path.size() == 3 && path[1] == ':'))
        path.remove_suffix(1);
    return path;
}

// Puts the saved cursor back and keeps the entries read so far, sorted, however the read ends.
class ReadCompletion {
public:
    ReadCompletion(std::vector<std::string>& entries, const std::size_t& filled, const platform::Collation* collation,
                   MouseCursor* cursor, const Notifier<>& rebuilt)
        : entries_(entries), filled_(filled), collation_(collation), cursor_(cursor), rebuilt_(rebuilt),
          saved_(cursor ? cursor->current() : Cursor::Default) {}
    ~ReadCompletion() {
        entries_.resize(filled_);
        sortEntries(entries_, collation_);
        if (cursor_) cursor_->set(saved_);
        rebuilt_.notify();
    }
    ReadCompletion(const ReadCompletion&) = delete;
    ReadCompletion& operator=(const ReadCompletion&) = delete;

private:
    std::vector<std::string>& entries_;
    const std::size_t& filled_;
    const platform::Collation* collation_;
    MouseCursor* cursor_;
    const Notifier<>& rebuilt_;
    Cursor saved_;
};

}  // namespace

FolderListing::FolderListing(platform::FileSystem& fileSystem, std::size_t entryLimit)
    : fileSystem_(fileSystem), entryLimit_(entryLimit), folder_(fileSystem.currentFolder()) {}

std::string FolderListing::entry(int index) const {
    if (index < 0 || index >= count()) throw EStringListError(index);
    return entries_[static_cast<std::size_t>(index)];
}

void FolderListing::setFolder(std::string_view path) {
    if (isSameFolder(path)) return;
    // The listings follow one move one after another: the folder the file system has just
    // entered for the one before is not opened again for this one.
    if (path != fileSystem_.currentFolder()) {
        // Only a relative text needs the old folder to resolve against; an absolute one moves
        // even when the old folder has gone away meanwhile.
        if (!isAbsoluteFolderPath(path)) fileSystem_.enterFolder(folder_);
        fileSystem_.enterFolder(path);
    }
    folder_ = fileSystem_.currentFolder();
    readEnteredFolder();
}

void FolderListing::setMask(std::string mask) {
    if (mask == mask_) return;
    mask_ = std::move(mask);
    reread();
}

void FolderListing::setFileType(FileType fileType) {
    if (fileType == fileType_) return;
    fileType_ = fileType;
    reread();
}

void FolderListing::start() {
    if (started_) return;
    started_ = true;
    // The listings start one after another in the folder the file system started in.
    if (folder_ == fileSystem_.currentFolder()) {
        readEnteredFolder();
        return;
    }
    reread();
}

void FolderListing::reread() {
    if (!started_) return;
    fileSystem_.enterFolder(folder_);
    readEnteredFolder();
}

void FolderListing::readEnteredFolder() {
    if (!started_) return;
    // The entries of the read before are written over, so their text buffers serve again: one
    // folder after another, a walk then allocates hardly any.
    filled_ = 0;
    selected_ = -1;
    lastNotified_ = -1;
    {
        ReadCompletion completion(entries_, filled_, collation_, cursor_, entriesRebuilt_);
        const unsigned search = searchAttributesOf(fileType_);
        for (const std::string_view pattern : ascii::split(mask_, ';'))
            if (!pattern.empty()) collect(pattern, search);
    }
    notifyChange();
}

void FolderListing::collect(std::string_view pattern, unsigned search) {
    const bool takesEverything = fileType_.contains(FileAttr::ftNormal);
    const unsigned wanted = AttributesPassedOverUnlessAsked | (takesEverything ? 0u : search);
    bool hourGlassShown = false;
    fileSystem_.forEachEntry(folder_, pattern, wanted, [&](const platform::DirectoryEntry& found) {
        if ((found.attributes & AttributesPassedOverUnlessAsked & ~search) != 0) return;
        if (takesEverything || (found.attributes & search) != 0)
            add(found.name, (found.attributes & attr::Directory) != 0);
        if (!hourGlassShown && cursor_ && filled_ > HourGlassPosition) {
            cursor_->set(Cursor::HourGlass);
            hourGlassShown = true;
        }
    });
}

void FolderListing::add(std::string_view name, bool isFolder) {
    if (filled_ >= entryLimit_) throw EOutOfResources();
    try {
        if (filled_ == entries_.size()) entries_.emplace_back();
        std::string& entry = entries_[filled_];
        if (isFolder) {
            entry.assign(1, '[').append(name).append(1, ']');
        } else {
            entry.assign(name);
        }
        ++filled_;
    } catch (const std::bad_alloc&) {
        throw EOutOfResources();
    }
}

void FolderListing::MoveToPath(std::string_view path) {
    if (path.empty()) return;
    if (!movesByEntering(path)) checkFolder(path);

    if (tree_) {
        tree_->moveTreeTo(path);
        return;
    }
    setFolder(withoutTrailingSeparator(path));
}

// A walk moves a listing once per folder; entering the folder once instead of three times is
// most of what a move costs beyond reading the folder.
bool FolderListing::movesByEntering(std::string_view path) const {
    if (!isAbsoluteFolderPath(path)) return false;
    if (tree_) return tree_->movesByEntering(path);
    return !isSameFolder(withoutTrailingSeparator(path));
}

// Only the target can fail the check. The folder it goes back to may have been removed
// meanwhile (an album finished earlier in a walk); the process then stays where the check left
// it: in the target after a success, which the move enters next anyway. A check of the folder
// the file system is in enters it once, and is back where it was at once.
void FolderListing::checkFolder(std::string_view path) {
    const std::string saved = fileSystem_.currentFolder();
    try {
        // A drive-relative text resolves against its drive's own current folder.
        if (const char drive = driveLetterOf(path); drive != 0 && !isAbsoluteFolderPath(path))
            fileSystem_.enterFolder(std::string{drive, ':'});
        fileSystem_.enterFolder(path);
    } catch (...) {
        fileSystem_.tryEnterFolder(saved);
        throw;
    }
    if (fileSystem_.currentFolder() != saved) fileSystem_.tryEnterFolder(saved);
}

void FolderListing::select(int index) {
    if (index < -1 || index >= count()) return;
    selected_ = index;
    if (index == lastNotified_ || index < 0) return;
    lastNotified_ = index;
    notifyChange();
}

void FolderListing::notifyChange() {
    if (onChange_) onChange_(*this);
}

}  // namespace dorvane::playlist

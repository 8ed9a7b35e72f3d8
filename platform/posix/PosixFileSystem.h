#pragma once

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/NamePattern.h"
#include "platform/WindowsPath.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/HostFileSave.h"
#include "platform/posix/SystemCalls.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvane::platform {

// A folder the file system holds open by descriptor (O_PATH), and what its last listing showed.
struct HeldFolder {
    explicit HeldFolder(Descriptor held) : folder(std::move(held)) {}
    int fd() const { return folder.get(); }

    Descriptor folder;
    FolderNotes notes;
    // Not read since it was opened: a network file system may answer a handle read again from
    // what it kept of it, so only the first listing reads through the held descriptor.
    bool unread = true;
};

// The folders from a drive's root down to one folder, each opened relative to the one above
// it, so that no name another user changes later can move the chain elsewhere.
class HeldFolderChain {
public:
    bool empty() const { return levels_.empty(); }
    std::size_t size() const { return levels_.size(); }
    HeldFolder& level(std::size_t index) { return levels_[index]; }
    HeldFolder& last() { return levels_.back(); }
    void push(Descriptor folder) { levels_.emplace_back(std::move(folder)); }
    // Closes every level from `count` on.
    void keepFirst(std::size_t count) { levels_.erase(levels_.begin() + static_cast<std::ptrdiff_t>(std::min(count, levels_.size())), levels_.end()); }

private:
    std::vector<HeldFolder> levels_;
};

// Windows-form drives over host folders: X:\a\b is the host folder <X's hostRoot>/a/b,
// entered name by name from the root with openat. Links to folders are followed only where
// the running user or root owns them. Host error numbers come out as Windows error codes.
class PosixFileSystem : public FileSystem {
public:
    // drives: at least one (std::invalid_argument otherwise); letters in either case, a later
    // mapping for a letter already given is dropped. The start folder, after realpath, is
    // placed on the drive whose hostRoot holds it most closely (roots are compared as given,
    // so pass them resolved), else at the first drive's root.
    explicit PosixFileSystem(std::vector<DriveMapping> drives,
                             const std::string& startHostFolder = hostWorkingFolder(),
                             SystemCalls calls = SystemCalls::real());

    // The process's working folder on the host, "" when it cannot be read.
    static std::string hostWorkingFolder();

    std::vector<DriveInfo> presentDrives() override;
    bool distinguishesCase(char driveLetter) override;
    std::string currentFolder() override;
    void enterFolder(std::string_view path) override;
    bool tryEnterFolder(std::string_view path) override;
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wantedAttributes,
                      const EntryVisitor& visit) override;
    void saveFile(std::string_view path, std::string_view bytes) override;
    // The players of Linux resolve "/" only.
    char groupLineSeparator() override { return '/'; }
    std::string folderOfHostPath(std::string_view hostPath) override;
    std::string hostPathOfFolder(std::string_view folder) override;

private:
    // enterFolder without raising: 0 when the folder is entered, else the Windows error code.
    int enter(std::string_view path);
    int changeFolder(const WindowsPath& folder);
    // Opens the levels of `folder` from fromLevel on (0 the root, by its host path; else below
    // parentFd, which holds the level above), appending them to `opened`. 0, or the Windows
    // code; nothing is left open then.
    int openBelow(const WindowsPath& folder, std::size_t fromLevel, int parentFd, std::vector<Descriptor>& opened) const;
    // The whole chain of a folder, from its root.
    int openChain(const WindowsPath& folder, HeldFolderChain& chain) const;
    // openat of a folder by one name (for reading too, where it may be read); a link only where
    // the rule for links allows it.
    int openFolderAt(int parentFd, const char* name, int depth, bool forReading) const;
    void visitEntry(const struct dirent64& entry, int folderFd, const NamePattern& matcher, unsigned wantedAttributes,
                    FolderNotes& notes, std::optional<struct stat>& holder, const EntryVisitor& visit) const;
    int followLink(int parentFd, int linkFd, int depth) const;
    bool ownerIsTrusted(uid_t owner) const { return owner == user_ || owner == 0; }
    // The one rule for links: followed only when this user or root made it, it has no second
    // name, and the folder holding it is root's or the link owner's.
    bool mayFollowLink(const struct stat& link, const struct stat& holder) const;
    // Opens a host folder by its path, name by name from "/" (a relative path from the working
    // folder), following links only by the rule: the descriptor, and the path without links in
    // `resolved`; -1 with errno, and the refused link's path in `refused` when one stopped it.
    int chaseHostFolder(const std::string& hostPath, std::string& resolved, std::string& refused) const;
    // The held level of a folder on the current chain (the current folder or one above it).
    HeldFolder* heldLevelOf(const WindowsPath& folder);
    bool isCurrentFolder(std::string_view folder) const;
    // The name the path gives a file right in the current folder, "" for any other path.
    std::string_view nameInCurrentFolder(std::string_view path) const;
    const DriveMapping* driveFor(char letter) const;
    bool hasRoot(char driveLetter) const;
    // The Windows code for a call that failed with hostError on that drive, on the last name of
    // the folder it went for or on one above it.
    // It keeps hostError as the reason the error raised for that code gives.
    int errorCodeFor(char driveLetter, int hostError, bool onLastName) const;
    // The host's path of a folder or file, for a reader of an error.
    std::string hostPathOf(const WindowsPath& path) const;
    // The I/O error for a refusal, with the host's path and the reason errorCodeFor kept.
    EInOutError hostRefusal(int code, const std::optional<WindowsPath>& where) const;

    std::vector<DriveMapping> drives_;
    SystemCalls calls_;
    uid_t user_;
    DriveFolders folders_;
    std::string currentText_;  // formatWindowsPath(folders_.current())
    char heldDrive_ = 0;       // the drive of held_, 0 while it holds nothing
    std::vector<std::string> heldNames_;
    HeldFolderChain held_;     // the current folder and every folder above it
    // The host's error number behind the last Windows code errorCodeFor gave, 0 for none.
    mutable int lastHostError_ = 0;
};

}  // namespace dorvane::platform

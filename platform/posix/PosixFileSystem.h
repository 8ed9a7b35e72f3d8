#pragma once

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/NamePattern.h"
#include "platform/WindowsPath.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/HeldFolders.h"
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

// Windows-form drives over host folders: X:\a\b is the host folder <X's hostRoot>/a/b,
// entered name by name from the root by HeldFolderWalk, under its rule for links. Host error
// numbers come out as Windows error codes.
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
    // Why a folder was not reached: the Windows code, and the host's error number behind it
    // (0 where the host gave none), which the raised error keeps as its reason.
    struct Refusal {
        int code = 0;
        int hostError = 0;
        explicit operator bool() const { return code != 0; }
    };

    // enterFolder without raising.
    Refusal enter(std::string_view path);
    Refusal changeFolder(const WindowsPath& folder);
    // Opens the levels of `folder` from fromLevel on (0 the root, by its host path; else below
    // parentFd, which holds the level above), appending them to `opened`; nothing is left open
    // when it fails.
    Refusal openBelow(const WindowsPath& folder, std::size_t fromLevel, int parentFd, std::vector<Descriptor>& opened) const;
    // The whole chain of a folder, from its root.
    Refusal openChain(const WindowsPath& folder, HeldFolderChain& chain) const;
    void visitEntry(const struct dirent64& entry, int folderFd, const NamePattern& matcher, unsigned wantedAttributes,
                    FolderNotes& notes, std::optional<struct stat>& holder, const EntryVisitor& visit) const;
    // The held level of a folder on the current chain (the current folder or one above it).
    HeldFolder* heldLevelOf(const WindowsPath& folder);
    bool isCurrentFolder(std::string_view folder) const;
    // The name the path gives a file right in the current folder, "" for any other path.
    std::string_view nameInCurrentFolder(std::string_view path) const;
    const DriveMapping* driveFor(char letter) const;
    bool hasRoot(char driveLetter) const;
    // The one translation of a host error into a Windows code, for a call that failed with
    // hostError on that drive, on the last name of the folder it went for or on one above it.
    Refusal refusalFor(char driveLetter, int hostError, bool onLastName) const;
    // The host's path of a folder or file, for a reader of an error.
    std::string hostPathOf(const WindowsPath& path) const;
    // The I/O error for a refusal, with the host's path and the host's reason where it gave one.
    EInOutError hostRefusal(const Refusal& refusal, const std::optional<WindowsPath>& where) const;

    std::vector<DriveMapping> drives_;
    SystemCalls calls_;
    uid_t user_;
    DriveFolders folders_;
    std::string currentText_;  // formatWindowsPath(folders_.current())
    char heldDrive_ = 0;       // the drive of held_, 0 while it holds nothing
    std::vector<std::string> heldNames_;
    HeldFolderChain held_;     // the current folder and every folder above it
    HeldFolderWalk walk_;      // every folder below a root, and the folder given, are opened by it
    FileSystemNotes fileSystems_;  // what saves found the host's file systems cannot do
};

}  // namespace dorvane::platform

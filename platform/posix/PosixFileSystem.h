#pragma once

#include "platform/FileSystem.h"
#include "platform/WindowsPath.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/SystemCalls.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// Windows-form drives over host folders: X:\a\b is the host path <X's hostRoot>/a/b.
// Host error numbers come out as Windows error codes.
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
    char groupLineSeparator() override { return groupLineSeparator_; }
    std::string folderOfHostPath(std::string_view hostPath) override;

    // "/" unless the user writes playlists for players that take "\\" only.
    void setGroupLineSeparator(char separator) { groupLineSeparator_ = separator; }

private:
    // enterFolder without raising: 0 when the folder is entered, else the Windows error code.
    int enter(std::string_view path);
    // hostError: the host's error number when chdir refused, else 0.
    int changeFolder(const WindowsPath& folder, std::string& hostPath, int& hostError) const;
    bool isCurrentFolder(std::string_view folder) const;
    // The name the path gives a file right in the current folder, "" for any other path.
    std::string_view nameInCurrentFolder(std::string_view path) const;
    const DriveMapping* driveFor(char letter) const;
    // The host path for a resolved path, or a Windows error code when it names no drive.
    int hostPathFor(const WindowsPath& path, std::string& hostPath) const;
    bool hasRoot(char driveLetter) const;
    // The Windows code for a call on hostPath, on that drive, that failed with hostError.
    int errorCodeFor(char driveLetter, int hostError, const std::string& hostPath) const;

    std::vector<DriveMapping> drives_;
    SystemCalls calls_;
    DriveFolders folders_;
    std::string currentText_;      // formatWindowsPath(folders_.current())
    std::string currentHostPath_;  // its host path
    char groupLineSeparator_ = '/';
    // Where and why the host refused the last move that failed, for the error raised.
    std::string refusedHostPath_;
    int refusedHostError_ = 0;
};

// The separator DORVANE_SEPARATOR names: "/" or "\\"; EConfigurationError for anything else.
char groupLineSeparatorNamed(std::string_view text);

}  // namespace dorvane::platform

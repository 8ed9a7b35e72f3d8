#pragma once

#include "platform/FileSystem.h"
#include "platform/win32/SystemCalls.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// The file system as Windows itself presents it: its drives, its path rules, its error codes.
// Every drive keeps its own current folder in the "=X:" environment variables, which is where
// SetCurrentDirectoryA("X:") looks for it. Holds no state of its own beyond the calls and the
// running user's identity.
class Win32FileSystem : public FileSystem {
public:
    explicit Win32FileSystem(SystemCalls calls = SystemCalls::real());

    // Removable drives are listed without touching them (no label, Windows' default case rules).
    std::vector<DriveInfo> presentDrives() override;
    bool distinguishesCase(char driveLetter) override;
    std::string currentFolder() override;
    void enterFolder(std::string_view path) override;
    bool tryEnterFolder(std::string_view path) override;
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wantedAttributes,
                      const EntryVisitor& visit) override;
    void saveFile(std::string_view path, std::string_view bytes) override;

private:
    // enterFolder without raising: 0 when the folder is entered, else the system's error code.
    int enter(std::string_view path) const;
    int enterNearestRemainingFolder(char drive, int code) const;
    std::string systemCurrentFolder() const;
    void rememberFolderOfCurrentDrive() const;
    std::string networkNameOf(char letter) const;
    // Whether a reparse point (a link or junction to a folder) belongs to the running user, the
    // system or the administrators; true where the system cannot tell.
    bool reparsePointIsTrusted(std::string_view folder, std::string_view name) const;

    SystemCalls calls_;
    std::vector<unsigned char> userSid_;
};

}  // namespace dorvane::platform

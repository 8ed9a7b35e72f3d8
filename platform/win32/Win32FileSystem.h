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
// SetCurrentDirectoryA("X:") looks for it. Holds no state of its own beyond the calls.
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

    SystemCalls calls_;
};

}  // namespace dorvane::platform

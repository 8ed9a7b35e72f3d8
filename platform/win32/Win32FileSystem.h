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
// SetCurrentDirectoryW("X:") looks for it. Names are UTF-16 at the system, UTF-8 above it.
// Holds each folder of the current path open while the program is inside it.
class Win32FileSystem : public FileSystem {
public:
    explicit Win32FileSystem(SystemCalls calls = SystemCalls::real());
    ~Win32FileSystem() override;
    Win32FileSystem(const Win32FileSystem&) = delete;
    Win32FileSystem& operator=(const Win32FileSystem&) = delete;

    // Removable drives are listed without touching them (no label, Windows' default case rules).
    std::vector<DriveInfo> presentDrives() override;
    bool distinguishesCase(char driveLetter) override;
    std::string currentFolder() override;
    void enterFolder(std::string_view path) override;
    bool tryEnterFolder(std::string_view path) override;
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wantedAttributes,
                      const EntryVisitor& visit) override;
    void saveFile(std::string_view path, std::string_view bytes) override;
    std::string playlistBytes(std::string_view text) override;

private:
    // enterFolder without raising: 0 when the folder is entered, else the system's error code.
    int enter(std::string_view path);
    int enterNearestRemainingFolder(char drive, int code);
    struct HeldFolder {
        std::wstring path;
        HANDLE handle;
    };
    int enterHolding(const std::wstring& path);
    void releaseHeldFrom(std::vector<HeldFolder>& folders, std::size_t first) const;
    std::wstring fullPathOf(const std::wstring& path) const;
    std::string systemCurrentFolder() const;
    std::wstring systemCurrentWideFolder() const;
    void rememberFolderOfCurrentDrive() const;
    std::string networkNameOf(char letter) const;
    // Whether a reparse point (a link or junction to a folder) belongs to the running user, the
    // system or the administrators; true where the system cannot tell.
    bool reparsePointIsTrusted(std::wstring_view folder, std::wstring_view name) const;
    bool ownerIsTrusted(HANDLE handle) const;

    SystemCalls calls_;
    std::vector<unsigned char> userSid_;
    // The current path's folders from the one below the root down, each held open.
    std::vector<HeldFolder> held_;
};

}  // namespace dorvane::platform

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// A full Windows-form folder or file path: a drive and the names below its root.
struct WindowsPath {
    char drive = 'C';                     // always upper case
    std::vector<std::string> components;  // none for the drive's root

    bool isRoot() const { return components.empty(); }
    friend bool operator==(const WindowsPath&, const WindowsPath&) = default;
};

// "C:\" for a root, "C:\Music\Rock" below it.
std::string formatWindowsPath(const WindowsPath& path);

// The current drive and one current folder per drive, as Windows keeps them.
class DriveFolders {
public:
    explicit DriveFolders(WindowsPath start);

    char currentDrive() const { return currentDrive_; }
    WindowsPath current() const { return folderOf(currentDrive_); }
    // formatWindowsPath(current()), without the copy.
    std::string currentText() const;
    // The drive's remembered folder, its root when it has none; the letter in either case.
    WindowsPath folderOf(char drive) const;
    // Remembers the folder for its drive and makes that drive current.
    void enter(WindowsPath folder);

private:
    char currentDrive_;
    std::array<std::vector<std::string>, 26> folders_;
};

// Whether the text is a drive letter and a colon alone ("X:"), which names that drive's own
// current folder.
bool namesDriveAlone(std::string_view text);

// Resolves a text lexically the way Windows does: "X:\a" absolute, "X:" and "X:a" against
// drive X's own folder, "\a" from the current drive's root, "a" against the current folder.
// "\" and "/" both separate, repeated separators count once, "." and ".." are resolved (".."
// stays at a root), a trailing separator is dropped, names keep their letter case. The drive
// letter is upper-cased because Windows' path functions report drive letters that way.
// nullopt for what names no drive path: an empty text, a UNC "\\server\share", or a NUL,
// CR or LF anywhere (no listing reports such names, and the host cannot take a NUL).
std::optional<WindowsPath> resolveWindowsPath(std::string_view text, const DriveFolders& folders);

}  // namespace dorvane::platform

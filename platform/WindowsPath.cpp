/*
 * Keeps the current folder Windows remembers for each drive and resolves path text against them as
 * text alone, without touching a disk. DriveFolders holds one list of names per letter from A to
 * Z. resolveWindowsPath reads the drive and whether the text is rooted, starts from that drive's
 * root or its remembered folder, and then applies each name in turn. formatWindowsPath turns the
 * result back into "C:\Music" form.
 */
#include "platform/WindowsPath.h"

#include "base/AsciiText.h"

#include <cstddef>
#include <utility>

namespace dorvane::platform {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Maps a letter of either case to 0 through 25; callers check for a letter first, since any other
// character would index outside the 26 folders.
std::size_t driveIndex(char letter) {
    return static_cast<std::size_t>(ascii::upper(letter) - 'A');
}

std::string formatFolder(char drive, const std::vector<std::string>& components) {
    // Two characters for "X:" and one for a root's "\", plus a backslash and the name for each
    // component. For C:\Music\Rock that is 3 + 6 + 5 = 14, at least the 13 written.
    std::size_t size = 3;
    for (const std::string& component : components) size += component.size() + 1;
    std::string text;
    text.reserve(size);
    text += drive;
    text += ':';
    // A root alone is "C:\"; below the root, each name brings its own leading backslash.
    if (components.empty()) return text + '\\';
    for (const std::string& component : components) {
        text += '\\';
        text += component;
    }
    return text;
}

}  // namespace

bool namesDriveAlone(std::string_view text) { return text.size() == 2 && ascii::isLetter(text[0]) && text[1] == ':'; }

std::string formatWindowsPath(const WindowsPath& path) { return formatFolder(path.drive, path.components); }

DriveFolders::DriveFolders(WindowsPath start) : currentDrive_(start.drive) {
    enter(std::move(start));
}

WindowsPath DriveFolders::folderOf(char drive) const {
    drive = ascii::upper(drive);
    // A character that is not a letter has no slot in folders_, so it is answered as that drive's
    // root.
    if (!ascii::isLetter(drive)) return {drive, {}};
    return {drive, folders_[driveIndex(drive)]};
}

std::string DriveFolders::currentText() const {
    if (!ascii::isLetter(currentDrive_)) return formatFolder(currentDrive_, {});
    return formatFolder(currentDrive_, folders_[driveIndex(currentDrive_)]);
}

void DriveFolders::enter(WindowsPath folder) {
    // A folder whose drive is not a letter is ignored, and the current drive and every folder stay
    // as they were.
    if (!ascii::isLetter(folder.drive)) return;
    currentDrive_ = ascii::upper(folder.drive);
    folders_[driveIndex(currentDrive_)] = std::move(folder.components);
}

std::optional<WindowsPath> resolveWindowsPath(std::string_view text, const DriveFolders& folders) {
    if (text.empty() || text.find('\0') != std::string_view::npos || text.find('\r') != std::string_view::npos ||
        text.find('\n') != std::string_view::npos)
        return std::nullopt;

    const bool namesDrive = text.size() >= 2 && ascii::isLetter(text[0]) && text[1] == ':';
    const char drive = namesDrive ? ascii::upper(text[0]) : folders.currentDrive();
    std::string_view rest = namesDrive ? text.substr(2) : text;

    WindowsPath result{drive, {}};
    // With no separator after the drive part the text is relative: "X:a" and "a" start from the
    // drive's remembered folder, while "\a" and "X:\a" start from its root.
    if (rest.empty() || !isSeparator(rest[0])) {
        result = folders.folderOf(drive);
    } else if (!namesDrive && rest.size() >= 2 && isSeparator(rest[1])) {
        return std::nullopt;
    }

    // Room for a music library's depth at once, rather than growing one name at a time.
    result.components.reserve(result.components.size() + 8);
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        const std::string_view name = rest.substr(0, end);
        // The separator is dropped along with the name, unless the name ran to the end of the
        // text.
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // ".." at a root stays there, so "C:\..\a" gives C:\a.
            if (!result.components.empty()) result.components.pop_back();
            continue;
        }
        result.components.emplace_back(name);
    }
    return result;
}

}  // namespace dorvane::platform

#include "platform/WindowsPath.h"

#include <cstddef>
#include <utility>

namespace dorvane::platform {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::size_t driveIndex(char letter) {
    return static_cast<std::size_t>(upperLetter(letter) - 'A');
}

}  // namespace

bool namesDriveAlone(std::string_view text) { return text.size() == 2 && isAsciiLetter(text[0]) && text[1] == ':'; }

std::string formatWindowsPath(const WindowsPath& path) {
    std::string text{path.drive, ':'};
    if (path.isRoot()) return text + '\\';
    for (const std::string& component : path.components) {
        text += '\\';
        text += component;
    }
    return text;
}

DriveFolders::DriveFolders(WindowsPath start) : currentDrive_(start.drive) {
    enter(std::move(start));
}

WindowsPath DriveFolders::folderOf(char drive) const {
    drive = upperLetter(drive);
    if (!isAsciiLetter(drive)) return {drive, {}};
    return {drive, folders_[driveIndex(drive)]};
}

void DriveFolders::enter(WindowsPath folder) {
    if (!isAsciiLetter(folder.drive)) return;
    currentDrive_ = upperLetter(folder.drive);
    folders_[driveIndex(currentDrive_)] = std::move(folder.components);
}

std::optional<WindowsPath> resolveWindowsPath(std::string_view text, const DriveFolders& folders) {
    if (text.empty() || text.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
        return std::nullopt;

    const bool namesDrive = text.size() >= 2 && isAsciiLetter(text[0]) && text[1] == ':';
    const char drive = namesDrive ? upperLetter(text[0]) : folders.currentDrive();
    std::string_view rest = namesDrive ? text.substr(2) : text;

    WindowsPath result{drive, {}};
    if (rest.empty() || !isSeparator(rest[0])) {
        result = folders.folderOf(drive);
    } else if (!namesDrive && rest.size() >= 2 && isSeparator(rest[1])) {
        return std::nullopt;
    }

    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        const std::string_view name = rest.substr(0, end);
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (!result.components.empty()) result.components.pop_back();
            continue;
        }
        result.components.emplace_back(name);
    }
    return result;
}

}  // namespace dorvane::platform

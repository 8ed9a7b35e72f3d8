/*
 * Fits a backslash-separated folder path into a label width measured by the caller's textWidth,
 * trying ever shorter forms from the left.
 */
#include "app/navigation/FolderLabelText.h"

#include "base/AsciiText.h"

#include <vector>

namespace dorvane::navigation {

std::string shortenFolderForLabel(std::string_view folder, int labelWidth,
                                  const std::function<int(std::string_view text)>& textWidth) {
    if (textWidth(folder) <= labelWidth) return std::string(folder);
    const std::size_t lastSeparator = folder.rfind('\\');
    // With no separator, or one at the very end, there is no last name to keep, so the path comes
    // back whole even when too wide.
    if (lastSeparator == std::string_view::npos || lastSeparator + 1 == folder.size()) return std::string(folder);

    // C:\Music\Rock\Album: the drive part "C:\", the middle folders, and the last name.
    const std::size_t driveEnd = folder.find('\\');
    const std::string_view drive = folder.substr(0, driveEnd + 1);
    const std::string_view lastName = folder.substr(lastSeparator + 1);
    const std::vector<std::string_view> middle =
        ascii::split(folder.substr(driveEnd + 1, lastSeparator - driveEnd - 1), '\\');

    // For "C:\Music\Rock\Album", middle is {"Music", "Rock"}: cut 1 tries "C:\...\Rock\Album", cut
    // 2 tries "C:\...\Album", then "...\Album", then "Album".
    for (std::size_t cut = 1; cut <= middle.size(); ++cut) {
        std::string candidate = std::string(drive) + "...\\";
        for (std::size_t i = cut; i < middle.size(); ++i) candidate += std::string(middle[i]) + "\\";
        candidate += lastName;
        if (textWidth(candidate) <= labelWidth) return candidate;
    }
    const std::string withoutDrive = "...\\" + std::string(lastName);
    if (textWidth(withoutDrive) <= labelWidth) return withoutDrive;
    return std::string(lastName);
}

}  // namespace dorvane::navigation

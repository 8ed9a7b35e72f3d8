/*
 * Compares folder paths as text: the drive letters must match, then the volume's case rule picks
 * an exact or a case-folded comparison.
 */
#include "playlist/FolderPath.h"

#include "base/AsciiText.h"

#include <algorithm>

namespace dorvane::playlist {

char driveLetterOf(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return 0;
    return ascii::isLetter(path[0]) ? ascii::upper(path[0]) : 0;
}

bool isSameFolderPath(platform::FileSystem& fileSystem, std::string_view a, std::string_view b) {
    const char drive = driveLetterOf(a);
    if (driveLetterOf(b) != drive) return false;
    // Skipping byte 0 lets c:\Rock and C:\Rock still match, since both letters were already
    // upper-cased.
    if (drive != 0 && fileSystem.distinguishesCase(drive)) return a.substr(1) == b.substr(1);
    return ascii::equalIgnoringCase(a, b);
}

}  // namespace dorvane::playlist

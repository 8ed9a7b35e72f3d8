#include "playlist/FolderPath.h"

#include <algorithm>

namespace dorvane::playlist {
namespace {

// ASCII only, as the listings' order folds: names are bytes of an unknown code page.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

char driveLetterOf(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return 0;
    const char letter = path[0];
    if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string toLowerCase(std::string text) {
    for (char& c : text) c = lowerAscii(c);
    return text;
}

bool isSameFolderPath(platform::FileSystem& fileSystem, std::string_view a, std::string_view b) {
    const char drive = driveLetterOf(a);
    if (driveLetterOf(b) != drive) return false;
    if (drive != 0 && fileSystem.distinguishesCase(drive)) return a.substr(1) == b.substr(1);
    return equalIgnoringCase(a, b);
}

}  // namespace dorvane::playlist

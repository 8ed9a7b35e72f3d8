#include "platform/UserSettings.h"

#include "base/AsciiText.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace dorvane::platform {
namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

bool switchNamed(const char* name) {
    const std::string_view value = variable(name);
    if (value.empty() || value == "0") return false;
    if (value == "1") return true;
    throw EConfigurationError(std::string(name) + ": cannot read \"" + std::string(value) + "\" (1 or 0)");
}

char groupSeparatorNamed(std::string_view text) {
    if (text == "/" || text == "\\") return text.front();
    throw EConfigurationError("DORVANE_SEPARATOR: cannot read \"" + std::string(text) +
                              "\" (group lines take \"/\" or \"\\\")");
}

}  // namespace

bool isFileMask(std::string_view mask) {
    // Every piece a pattern: none empty, the last one included, and none naming a folder.
    if (mask.empty() || mask.back() == ';') return false;
    const auto pieces = ascii::split(mask, ';');
    return std::none_of(pieces.begin(), pieces.end(), [](std::string_view pattern) {
        return pattern.empty() || pattern.find_first_of("/\\") != std::string_view::npos;
    });
}

UserSettings userSettingsFromEnvironment() {
    UserSettings settings;
    settings.extendedHeader = switchNamed("DORVANE_EXTM3U");
    settings.flatGroups = switchNamed("DORVANE_FLAT_GROUPS");
    if (const std::string_view mask = variable("DORVANE_MASK"); !mask.empty()) {
        if (!isFileMask(mask))
            throw EConfigurationError("DORVANE_MASK: cannot read \"" + std::string(mask) +
                                      "\" (file name patterns separated by \";\", such as \"*.mp3;*.flac\")");
        settings.mask = std::string(mask);
    }
    if (const std::string_view separator = variable("DORVANE_SEPARATOR"); !separator.empty())
        settings.groupSeparator = groupSeparatorNamed(separator);
    return settings;
}

}  // namespace dorvane::platform

#include "platform/UserSettings.h"

#include "platform/Errors.h"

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

}  // namespace

bool isFileMask(std::string_view mask) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = mask.find(';', start);
        const std::string_view pattern = mask.substr(start, end - start);
        if (pattern.empty() || pattern.find_first_of("/\\") != std::string_view::npos) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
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
    return settings;
}

}  // namespace dorvane::platform

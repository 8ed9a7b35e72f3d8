/*
 * Reads the playlist settings from environment variables and checks each value, throwing
 * EConfigurationError with the variable's name for one it cannot read. Switches take "1" or "0".
 * The file mask is split at ";" and each of its patterns is checked against common slips. The
 * collation must be a locale the system has, and the group separator must be "/" or "\".
 * collationOf then turns the settings into the Collation the sorting uses.
 */
#include "platform/UserSettings.h"

#include "platform/Errors.h"

#include <cstdlib>
#include <string_view>

namespace dorvane::platform {
namespace {

// An unset variable reads as empty, so every caller treats unset and empty alike.
std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

bool switchNamed(const char* name) {
    const std::string_view value = variable(name);
    // Unset, empty and "0" all mean off. Any other text but "1", such as "yes", is refused rather
    // than guessed at.
    if (value.empty() || value == "0") return false;
    if (value == "1") return true;
    throw EConfigurationError(std::string(name) + ": cannot read \"" + std::string(value) + "\" (1 or 0)");
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Appended rather than added up: GCC 12 at -O3 warns of an overlap in "\"" + std::string(...).
std::string quotedText(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

// Why one pattern of a mask is not one; empty when it is.
std::string patternProblem(std::string_view pattern, std::string_view mask) {
    const std::string quoted = quotedText(pattern);
    // An empty pattern comes from a ";" at either end or two in a row, as in "*.mp3;;*.flac", so
    // the whole mask is quoted instead.
    if (pattern.empty()) return quotedText(mask) + " holds an empty pattern";
    if (pattern.find_first_of("/\\") != std::string_view::npos)
        return quoted + " reaches into a folder; a pattern names files in the folder itself";
    if (isWhiteSpace(pattern.front()) || isWhiteSpace(pattern.back()))
        return quoted + " begins or ends with white space";
    // "*.mp3 *.flac" or "*.mp3,*.flac": two patterns meant, one that no file matches written.
    const std::size_t first = pattern.find("*.");
    if (first != std::string_view::npos) {
        const std::size_t gap = pattern.find_first_of(" \t,|", first);
        if (gap != std::string_view::npos && pattern.find("*.", gap) != std::string_view::npos)
            return quoted + " holds two patterns; separate them with \";\"";
    }
    // "mp3" or "flac" alone matches only a file of that very name.
    if (pattern.find_first_of("*?.") == std::string_view::npos)
        return quoted + " matches only a file named so; \"*." + std::string(pattern) + "\" matches its kind";
    return {};
}

char groupSeparatorNamed(std::string_view text) {
    if (text == "/" || text == "\\") return text.front();
    throw EConfigurationError("DORVANE_SEPARATOR: cannot read \"" + std::string(text) +
                              "\" (group lines take \"/\" or \"\\\")");
}

}  // namespace

std::string fileMaskProblem(std::string_view mask) {
    std::size_t start = 0;
    for (;;) {
        // When no ";" is left, end is npos and end - start reaches past the mask, so substr takes
        // the last pattern whole and the next test ends the loop.
        const std::size_t end = mask.find(';', start);
        if (std::string problem = patternProblem(mask.substr(start, end - start), mask); !problem.empty()) return problem;
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
}

bool isFileMask(std::string_view mask) { return fileMaskProblem(mask).empty(); }

// The variables are checked in this order and the first bad one throws, so a later bad value is
// reported only after the earlier ones are fixed.
UserSettings userSettingsFromEnvironment() {
    UserSettings settings;
    settings.extendedHeader = switchNamed("DORVANE_EXTM3U");
    settings.flatGroups = switchNamed("DORVANE_FLAT_GROUPS");
    if (const std::string_view mask = variable("DORVANE_MASK"); !mask.empty()) {
        if (const std::string problem = fileMaskProblem(mask); !problem.empty())
            throw EConfigurationError("DORVANE_MASK: cannot read \"" + std::string(mask) + "\" (" + problem + ")");
        settings.mask = std::string(mask);
    }
    settings.naturalOrder = switchNamed("DORVANE_NATURAL_ORDER");
    if (const std::string_view locale = variable("DORVANE_COLLATION"); !locale.empty()) {
        // A wrong locale stops the program here, when the settings are read, rather than later
        // when collationOf is asked for the order.
        if (!hasCollation(locale))
            throw EConfigurationError("DORVANE_COLLATION: cannot read \"" + std::string(locale) +
                                      "\" (a locale this system sorts in, such as fr_FR.UTF-8)");
        settings.collation = std::string(locale);
    }
    // Unset or empty leaves groupSeparator without a value, so the choice stays with the system's
    // players.
    if (const std::string_view separator = variable("DORVANE_SEPARATOR"); !separator.empty())
        settings.groupSeparator = groupSeparatorNamed(separator);
    return settings;
}

std::shared_ptr<const Collation> collationOf(const UserSettings& settings) {
    // Without a pinned locale the user's own order is used, natural when asked.
    if (settings.collation.empty()) return userCollation(settings.naturalOrder);
    return collationForLocale(settings.collation, settings.naturalOrder);
}

}  // namespace dorvane::platform

/*
 * Matches file names against listing patterns made of "*" and "?". Each pattern is sorted once
 * into one of three kinds, so "*.*" and "*.ext" never reach the general matcher.
 * matchesNamePattern builds a NamePattern for a single test, and the class keeps only a view of
 * the pattern text. The general matcher walks the name and the pattern together and remembers the
 * last star so it can retry from there.
 */
#include "platform/NamePattern.h"

#include "base/AsciiText.h"

#include <cstddef>

namespace dorvane::platform {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx.
bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the character starting at name[at]: a well-formed UTF-8 sequence, else one byte.
std::size_t characterLength(std::string_view name, std::size_t at) {
    const auto lead = static_cast<unsigned char>(name[at]);
    std::size_t length = 1;
    // Lead bytes C2 to DF start 2-byte sequences, E0 to EF start 3-byte ones and F0 to F4 start
    // 4-byte ones; any other byte counts alone.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    // A sequence cut off by the end of the name counts as one byte, so "?" never steps past the
    // end.
    if (at + length > name.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if (!isContinuationByte(static_cast<unsigned char>(name[at + i]))) return 1;
    return length;
}

bool isPlainText(std::string_view text) { return text.find_first_of("*?") == std::string_view::npos; }

bool matchesGenerally(std::string_view name, std::string_view pattern) {
    // Greedy match that only ever returns to the last "*": quadratic at worst, never exponential.
    constexpr std::size_t none = std::string_view::npos;
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starPattern = none;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; where it sits and where the name stood are kept for
            // a retry.
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            n += characterLength(name, n);
            ++p;
        } else if (p < pattern.size() && ascii::lower(pattern[p]) == ascii::lower(name[n])) {
            ++n;
            ++p;
        } else if (starPattern != none) {
            p = starPattern + 1;
            starName += characterLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool matchesNamePattern(std::string_view name, std::string_view pattern) { return NamePattern(pattern).matches(name); }

NamePattern::NamePattern(std::string_view pattern) : pattern_(pattern), kind_(Kind::General) {
    if (pattern == "*.*") kind_ = Kind::EveryName;
    // "*.mp3", the pattern of every MP3 listing, needs only a look at the name's end.
    else if (!pattern.empty() && pattern.front() == '*' && isPlainText(pattern.substr(1))) kind_ = Kind::NameEnd;
}

bool NamePattern::matches(std::string_view name) const {
    switch (kind_) {
    case Kind::EveryName: return true;
    // Only the tail is compared, ignoring ASCII case, because NameEnd patterns hold no "*" or "?"
    // after their first character.
    case Kind::NameEnd: return ascii::endsWithIgnoringCase(name, pattern_.substr(1));
    case Kind::General: break;
    }
    // Every other pattern falls through to here. An empty pattern matches only an empty name.
    return matchesGenerally(name, pattern_);
}

}  // namespace dorvane::platform

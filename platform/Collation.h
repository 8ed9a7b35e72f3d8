#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace dorvane::platform {

// The order in which the user's language sorts names, letter case ignored, given as sort keys:
// texts sort as their keys compare byte by byte, a key that begins a longer one first. A key is
// made once per name, so a listing of many names compares bytes rather than collating pairs.
class Collation {
public:
    virtual ~Collation() = default;

    // Appends the key of the text to out. Texts that differ only in letter case get equal keys.
    virtual void appendSortKey(std::string_view text, std::string& out) const = 0;

    // Printable ASCII characters (space to "~") by their rank in this order, from 1, when the
    // order compares texts of those alone one character at a time (no two characters sort as
    // one, none counts twice, none is ignored, no accent weighs): then ranks compared as bytes
    // order such texts as their keys do, far cheaper to make. Null when the order does not.
    using AsciiRanks = std::array<unsigned char, 128>;  // 0 for a byte outside the range
    virtual const AsciiRanks* asciiRanks() const { return nullptr; }

    // For a UTF-8 text of characters below U+0100 that this order weighs one letter and at
    // most one accent each (printable ASCII, the accented Latin letters): appends a key made of
    // a rank per character, the letters' ranks, then 1, then the accents' ranks, and answers
    // true. Such keys order such texts as their sort keys do, and cost no call of the
    // collation library; they compare with each other only. False (out unchanged) otherwise.
    virtual bool appendRankedKey(std::string_view text, std::string& out) const {
        static_cast<void>(text);
        static_cast<void>(out);
        return false;
    }
};

// The collation of a locale named the host's way ("fr_FR.UTF-8", "de_DE" on POSIX, "fr-FR" on
// Windows; either form on both). Null for the C and POSIX locales: their order is the bytes',
// ASCII letters folded. In natural order a run of digits sorts as the number it writes
// ("Track 9" before "Track 10"); the C locale's natural order is the language-neutral one.
std::shared_ptr<const Collation> collationForLocale(std::string_view locale, bool naturalOrder = false);

// The user's collation: on POSIX the locale LC_ALL, LC_COLLATE or LANG names (the first set),
// on Windows the user's default locale, as a sorted list box orders its strings.
std::shared_ptr<const Collation> userCollation(bool naturalOrder = false);

// Whether the system knows the locale's order, for a locale the user pins the order to.
bool hasCollation(std::string_view locale);

}  // namespace dorvane::platform

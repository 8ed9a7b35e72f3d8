#include "platform/Collation.h"

#include "platform/Errors.h"

#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace dorvane::platform {
namespace {

// "fr_FR.UTF-8@euro" names ICU's "fr_FR"; the code set and modifier mean nothing to it. A
// Windows name ("fr-FR") names the same.
std::string icuLocaleOf(std::string_view locale) {
    std::string name(locale.substr(0, locale.find_first_of(".@")));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

bool isByteOrderLocale(std::string_view locale) {
    const std::string name = icuLocaleOf(locale);
    return name.empty() || name == "C" || name == "POSIX";
}

// Names are taken as UTF-8, the file names of every locale Debian sets up; a byte that is not
// UTF-8 counts as U+FFFD, and names equal then are ordered by their bytes after the key.
class IcuCollation final : public Collation {
public:
    IcuCollation(const std::string& locale, bool naturalOrder) : locale_(locale), naturalOrder_(naturalOrder) {
        UErrorCode status = U_ZERO_ERROR;
        collator_ = ucol_open(locale.c_str(), &status);
        if (U_FAILURE(status))
            throw EConfigurationError("cannot open the collation of the locale \"" + locale + "\"");
        // Secondary strength: accents count, letter case does not.
        ucol_setStrength(collator_, UCOL_SECONDARY);
        if (naturalOrder) ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        if (U_FAILURE(status))
            throw EConfigurationError("cannot open the natural order of the locale \"" + locale + "\"");
        // Digits weigh as whole numbers then, never one character at a time.
        hasAsciiRanks_ = !naturalOrder && findAsciiRanks();
    }

    const AsciiRanks* asciiRanks() const override { return hasAsciiRanks_ ? &asciiRanks_ : nullptr; }

    bool appendRankedKey(std::string_view text, std::string& out) const override {
        // Ranks weigh a character at a time; a natural order weighs runs of digits as numbers.
        if (naturalOrder_) return false;
        // Found on first use: a program that never lists an accented name never pays for it.
        std::call_once(rankedFound_, [this] { ranked_ = findRankedCharacters(); });
        if (!ranked_) return false;
        thread_local std::string accents;
        accents.clear();
        const std::size_t start = out.size();
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            unsigned character = lead;
            if (lead >= 0x80) {
                // Below U+0100 only: C2 or C3 and one continuation byte.
                const bool twoBytes = (lead == 0xC2 || lead == 0xC3) && i + 1 < text.size() &&
                                      (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
                if (!twoBytes) {
                    out.resize(start);
                    return false;
                }
                character = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
                ++i;
            }
            ++i;
            const unsigned char letter = ranked_->letters[character];
            if (letter == 0) {
                out.resize(start);
                return false;
            }
            out.push_back(static_cast<char>(letter));
            accents.push_back(static_cast<char>(ranked_->accents[character]));
        }
        out.push_back('\1');
        out.append(accents);
        return true;
    }
    ~IcuCollation() override { ucol_close(collator_); }
    IcuCollation(const IcuCollation&) = delete;
    IcuCollation& operator=(const IcuCollation&) = delete;

    void appendSortKey(std::string_view text, std::string& out) const override {
        thread_local std::vector<UChar> units;
        if (units.size() < text.size() + 1) units.resize(text.size() + 1);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        // UTF-8 never takes more UTF-16 units than it has bytes, so the buffer is large enough.
        u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                             static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
        if (U_FAILURE(status)) length = 0;

        const std::size_t start = out.size();
        std::size_t room = 2 * text.size() + 16;
        for (;;) {
            out.resize(start + room);
            auto* key = reinterpret_cast<uint8_t*>(out.data() + start);
            const int32_t needed = ucol_getSortKey(collator_, units.data(), length, key, static_cast<int32_t>(room));
            if (static_cast<std::size_t>(needed) <= room) {
                // The key ends in a zero byte, which adds nothing to the comparison.
                out.resize(start + static_cast<std::size_t>(needed > 0 ? needed - 1 : 0));
                return;
            }
            room = static_cast<std::size_t>(needed);
        }
    }

private:
    static constexpr UChar FirstPrintable = 0x20;
    static constexpr UChar LastPrintable = 0x7E;

    static bool isPrintableAscii(UChar32 c) { return c >= FirstPrintable && c <= LastPrintable; }

    std::vector<uint8_t> keyOf(UChar c) const {
        std::vector<uint8_t> key(64);
        const int32_t length = ucol_getSortKey(collator_, &c, 1, key.data(), static_cast<int32_t>(key.size()));
        key.resize(static_cast<std::size_t>(std::max(length, 0)));
        return key;
    }

    // Whether some contraction is made of printable ASCII alone ("ch" in Czech, "aa" in Danish)
    // or a printable ASCII character expands to several weights.
    bool asciiContractsOrExpands() const {
        UErrorCode status = U_ZERO_ERROR;
        USet* contractions = uset_openEmpty();
        USet* expansions = uset_openEmpty();
        ucol_getContractionsAndExpansions(collator_, contractions, expansions, true, &status);
        USet* printable = uset_open(FirstPrintable, LastPrintable);
        bool found = U_FAILURE(status) || uset_containsSome(expansions, printable);
        uset_close(printable);
        for (int32_t i = 0; !found && i < uset_getItemCount(contractions); ++i) {
            UChar32 start = 0;
            UChar32 end = 0;
            UChar text[64];
            UErrorCode itemStatus = U_ZERO_ERROR;
            const int32_t length = uset_getItem(contractions, i, &start, &end, text, 64, &itemStatus);
            if (length == 0 || U_FAILURE(itemStatus)) continue;
            found = std::all_of(text, text + std::min(length, 64), [](UChar c) { return isPrintableAscii(c); });
        }
        uset_close(contractions);
        uset_close(expansions);
        return found;
    }

    // Ranks the printable characters by comparing them one by one, after checking that each has
    // a primary weight and the plain secondary weight "a" has, so nothing but the sequence of
    // primaries can tell two such texts apart.
    bool findAsciiRanks() {
        if (asciiContractsOrExpands()) return false;
        const std::vector<uint8_t> letterKey = keyOf('a');
        const auto secondaryPart = [](const std::vector<uint8_t>& key) {
            const auto separator = std::find(key.begin(), key.end(), uint8_t{1});
            return std::pair{separator - key.begin(), std::vector<uint8_t>(separator, key.end())};
        };
        const auto letterSecondary = secondaryPart(letterKey).second;
        std::vector<UChar> characters;
        for (UChar c = FirstPrintable; c <= LastPrintable; ++c) {
            const auto [primaryLength, secondary] = secondaryPart(keyOf(c));
            if (primaryLength == 0 || secondary != letterSecondary) return false;
            characters.push_back(c);
        }
        const auto compare = [this](UChar a, UChar b) { return ucol_strcoll(collator_, &a, 1, &b, 1); };
        std::stable_sort(characters.begin(), characters.end(),
                         [&](UChar a, UChar b) { return compare(a, b) == UCOL_LESS; });
        unsigned char rank = 0;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (i == 0 || compare(characters[i - 1], characters[i]) != UCOL_EQUAL) ++rank;
            asciiRanks_[characters[i]] = rank;
        }
        return true;
    }

    // The characters below U+0100 that carry one letter's weight and at most one accent: each
    // letter's rank (from 2, so that 1 ends the letters) and accent's rank (from 1).
    struct RankedCharacters {
        std::array<unsigned char, 256> letters{};  // 0: not ranked
        std::array<unsigned char, 256> accents{};
    };

    static std::vector<UChar> rankCandidates() {
        std::vector<UChar> candidates;
        for (UChar c = FirstPrintable; c <= LastPrintable; ++c) candidates.push_back(c);
        for (UChar c = 0xC0; c <= 0xFF; ++c)
            if (c != 0xD7 && c != 0xF7) candidates.push_back(c);
        return candidates;
    }

    static std::string keyText(std::span<const uint8_t> key) { return std::string(key.begin(), key.end()); }

    std::optional<RankedCharacters> findRankedCharacters() const {
        if (asciiContractsOrExpands()) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        UCollator* primary = ucol_open(locale_.c_str(), &status);
        if (U_FAILURE(status)) return std::nullopt;
        ucol_setStrength(primary, UCOL_PRIMARY);
        const auto samePrimary = [primary](const UChar* a, int32_t aLength, const UChar* b, int32_t bLength) {
            return ucol_strcoll(primary, a, aLength, b, bLength) == UCOL_EQUAL;
        };
        const std::vector<UChar> candidates = rankCandidates();
        std::vector<UChar> kept;
        std::map<UChar, std::string> accentOf;
        for (const UChar c : candidates) {
            const std::vector<uint8_t> key = keyOf(c);
            const auto separator = std::find(key.begin(), key.end(), uint8_t{1});
            if (separator == key.begin() || separator == key.end()) continue;
            if (c >= 0x80) {
                // A letter that weighs as two ("ß" as "ss", "æ" as "ae") takes no rank.
                const bool partnered = std::any_of(candidates.begin(), candidates.end(), [&](UChar other) {
                    return other != c && other < 0x80 && samePrimary(&c, 1, &other, 1);
                });
                bool expands = false;
                for (UChar x = 'a'; !partnered && !expands && x <= 'z'; ++x)
                    for (UChar y = 'a'; !expands && y <= 'z'; ++y) {
                        const UChar pair[2] = {x, y};
                        expands = samePrimary(&c, 1, pair, 2);
                    }
                if (expands) continue;
            }
            kept.push_back(c);
            accentOf[c] = std::string(separator, key.end());
        }
        std::stable_sort(kept.begin(), kept.end(), [primary](UChar a, UChar b) {
            return ucol_strcoll(primary, &a, 1, &b, 1) == UCOL_LESS;
        });
        RankedCharacters ranked;
        unsigned letter = 1;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (i == 0 || !samePrimary(&kept[i - 1], 1, &kept[i], 1)) ++letter;
            ranked.letters[kept[i]] = static_cast<unsigned char>(letter);
        }
        ucol_close(primary);
        std::map<std::string, unsigned char> accentRanks;
        for (const auto& [c, accent] : accentOf) accentRanks.emplace(accent, 0);
        unsigned char accentRank = 0;
        for (auto& [accent, rank] : accentRanks) rank = ++accentRank;
        for (const auto& [c, accent] : accentOf) ranked.accents[c] = accentRanks[accent];
        if (!agreesWithFullKeys(ranked, kept)) return std::nullopt;
        return ranked;
    }

    // Every text of one or two of the ranked characters, ordered by the ranks, is in the order
    // of the full keys, and ties exactly where they tie.
    bool agreesWithFullKeys(const RankedCharacters& ranked, const std::vector<UChar>& kept) const {
        struct Keys {
            std::string ranks;
            std::string full;
        };
        std::vector<Keys> texts;
        texts.reserve(kept.size() * (kept.size() + 1));
        std::vector<uint8_t> key(128);
        const auto add = [&](const UChar* text, int32_t length) {
            Keys keys;
            for (int32_t i = 0; i < length; ++i) keys.ranks.push_back(static_cast<char>(ranked.letters[text[i]]));
            keys.ranks.push_back('\1');
            for (int32_t i = 0; i < length; ++i) keys.ranks.push_back(static_cast<char>(ranked.accents[text[i]]));
            const int32_t needed = ucol_getSortKey(collator_, text, length, key.data(), static_cast<int32_t>(key.size()));
            if (needed <= 0 || static_cast<std::size_t>(needed) > key.size()) return false;
            keys.full = keyText(std::span<const uint8_t>(key.data(), static_cast<std::size_t>(needed)));
            texts.push_back(std::move(keys));
            return true;
        };
        for (const UChar a : kept) {
            if (!add(&a, 1)) return false;
            for (const UChar b : kept) {
                const UChar pair[2] = {a, b};
                if (!add(pair, 2)) return false;
            }
        }
        std::sort(texts.begin(), texts.end(), [](const Keys& a, const Keys& b) { return a.ranks < b.ranks; });
        for (std::size_t i = 1; i < texts.size(); ++i) {
            const bool tiedByRanks = texts[i - 1].ranks == texts[i].ranks;
            const bool tiedByKeys = texts[i - 1].full == texts[i].full;
            if (tiedByRanks != tiedByKeys || (!tiedByKeys && texts[i].full < texts[i - 1].full)) return false;
        }
        return true;
    }

    std::string locale_;
    bool naturalOrder_ = false;
    UCollator* collator_ = nullptr;
    AsciiRanks asciiRanks_{};
    bool hasAsciiRanks_ = false;
    mutable std::once_flag rankedFound_;
    mutable std::optional<RankedCharacters> ranked_;
};

const char* firstSet(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = std::getenv(name); value != nullptr && *value != 0) return value;
    return "";
}

}  // namespace

std::shared_ptr<const Collation> collationForLocale(std::string_view locale, bool naturalOrder) {
    if (isByteOrderLocale(locale)) return naturalOrder ? std::make_shared<IcuCollation>("root", true) : nullptr;
    return std::make_shared<IcuCollation>(icuLocaleOf(locale), naturalOrder);
}

std::shared_ptr<const Collation> userCollation(bool naturalOrder) {
    return collationForLocale(firstSet({"LC_ALL", "LC_COLLATE", "LANG"}), naturalOrder);
}

bool hasCollation(std::string_view locale) {
    if (isByteOrderLocale(locale)) return true;
    // ICU falls back to its root order for a language it has no data for ("xx_YY").
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(icuLocaleOf(locale).c_str(), &status);
    if (collator != nullptr) ucol_close(collator);
    return U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
}

}  // namespace dorvane::platform

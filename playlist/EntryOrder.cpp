#include "playlist/EntryOrder.h"

#include <algorithm>

namespace dorvane::playlist {
namespace {

int specialRank(std::string_view entry) {
    if (entry == "[.]") return 0;
    if (entry == "[..]") return 1;
    return 2;
}

unsigned char folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

int compareFolded(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = folded(a[i]);
        const unsigned char y = folded(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool entryPrecedes(std::string_view a, std::string_view b) {
    const int rankA = specialRank(a);
    const int rankB = specialRank(b);
    if (rankA != rankB) return rankA < rankB;
    if (const int byFold = compareFolded(a, b); byFold != 0) return byFold < 0;
    return a < b;
}

void sortEntries(std::vector<std::string>& entries) {
    // Each entry is folded once, so the n log n comparisons are plain byte comparisons.
    struct Keyed {
        std::string key;
        std::string text;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (std::string& entry : entries) {
        std::string key(1, static_cast<char>(specialRank(entry)));
        key.reserve(entry.size() + 1);
        for (char c : entry) key += static_cast<char>(folded(c));
        keyed.push_back({std::move(key), std::move(entry)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int byKey = a.key.compare(b.key); byKey != 0) return byKey < 0;
        return a.text < b.text;
    });
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = std::move(keyed[i].text);
}

}  // namespace dorvane::playlist

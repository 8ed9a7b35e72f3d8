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
    if (entries.size() < 2) return;
    // Each entry is folded once, into one buffer for all, so the n log n comparisons are plain
    // byte comparisons and a listing of n entries allocates three times rather than n times.
    struct Key {
        std::size_t offset;
        std::size_t length;
        std::size_t index;
    };
    std::size_t total = 0;
    for (const std::string& entry : entries) total += entry.size() + 1;
    std::string folds(total, '\0');
    std::vector<Key> keys;
    keys.reserve(entries.size());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        keys.push_back({offset, entry.size() + 1, i});
        folds[offset++] = static_cast<char>(specialRank(entry));
        for (char c : entry) folds[offset++] = static_cast<char>(folded(c));
    }
    const auto keyText = [&folds](const Key& key) { return std::string_view(folds).substr(key.offset, key.length); };
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (const int byKey = keyText(a).compare(keyText(b)); byKey != 0) return byKey < 0;
        return entries[a.index] < entries[b.index];
    });
    std::vector<std::string> sorted;
    sorted.reserve(entries.size());
    for (const Key& key : keys) sorted.push_back(std::move(entries[key.index]));
    entries = std::move(sorted);
}

}  // namespace dorvane::playlist

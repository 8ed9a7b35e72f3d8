#include "playlist/EntryOrder.h"

#include "base/AsciiText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace dorvane::playlist {
namespace {

constexpr std::uint64_t EveryByte = 0x0101010101010101;
constexpr std::size_t WordSize = 8;

int specialRank(std::string_view entry) {
    if (entry == "[.]") return 0;
    if (entry == "[..]") return 1;
    return 2;
}

unsigned char folded(char c) { return static_cast<unsigned char>(ascii::lower(c)); }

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

// Eight bytes at once: ASCII capitals to lower case, every other byte as it is.
std::uint64_t foldedWord(std::uint64_t bytes) {
    const std::uint64_t low = bytes & (0x7F * EveryByte);
    const std::uint64_t fromA = low + (0x80 - 'A') * EveryByte;
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * EveryByte;
    const std::uint64_t capitals = fromA & ~pastZ & ~bytes & (0x80 * EveryByte);
    return bytes | (capitals >> 2);
}

// The word as a number in which the first byte weighs most, so numbers compare as texts do.
std::uint64_t firstByteHighest(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) return word;
    return __builtin_bswap64(word);
}

// One entry's sort key: its rank and its folded text or collation key, in the buffer all keys share.
struct Key {
    std::uint64_t word;  // the key's bytes at the depth being sorted on
    std::size_t offset;
    std::size_t length;
    std::size_t index;   // of the entry
    std::size_t left;    // key bytes from that depth on, counted up to one more than a word
};

// Sorts entries by their keys eight bytes at a time: by the word after the bytes all keys of a
// run share, then each run of equal words by the next word. A sort by whole-text comparisons
// took longer than reading a folder of 100,000 files did.
class KeySort {
public:
    KeySort(const std::vector<std::string>& entries, const platform::Collation* collation) : entries_(entries) {
        std::size_t total = WordSize;
        for (const std::string& entry : entries) total += entry.size() + 1;
        order_.reserve(entries.size());
        const platform::Collation::AsciiRanks* ranks = collation ? collation->asciiRanks() : nullptr;
        if (ranks != nullptr && std::all_of(entries.begin(), entries.end(), [ranks](const std::string& entry) {
                return coveredBy(*ranks, entry);
            })) {
            keys_.resize(total, '\0');
            std::size_t offset = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                order_.push_back({0, offset, entries[i].size() + 1, i, 0});
                keys_[offset++] = static_cast<char>(specialRank(entries[i]));
                for (const char c : entries[i]) keys_[offset++] = static_cast<char>((*ranks)[static_cast<unsigned char>(c)]);
            }
        } else if (collation == nullptr) {
            keys_.resize(total, '\0');
            std::size_t offset = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                order_.push_back({0, offset, entries[i].size() + 1, i, 0});
                keys_[offset++] = static_cast<char>(specialRank(entries[i]));
                offset += foldInto(entries[i], keys_.data() + offset);
            }
        } else if (!rankEveryEntry(*collation, total)) {
            // Collation keys run to about twice the text's length.
            keys_.clear();
            order_.clear();
            keys_.reserve(2 * total);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const std::size_t offset = keys_.size();
                keys_.push_back(static_cast<char>(specialRank(entries[i])));
                collation->appendSortKey(entries[i], keys_);
                order_.push_back({0, offset, keys_.size() - offset, i, 0});
            }
            keys_.append(WordSize, '\0');
        }
        sortRun(order_.data(), order_.data() + order_.size(), 0);
    }

    std::vector<Key>& order() { return order_; }

private:
    // Ranked keys for all entries or none: they compare with each other only.
    bool rankEveryEntry(const platform::Collation& collation, std::size_t total) {
        keys_.reserve(2 * total);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::size_t offset = keys_.size();
            keys_.push_back(static_cast<char>(specialRank(entries_[i])));
            if (!collation.appendRankedKey(entries_[i], keys_)) return false;
            order_.push_back({0, offset, keys_.size() - offset, i, 0});
        }
        keys_.append(WordSize, '\0');
        return true;
    }

    static std::size_t foldInto(const std::string& text, char* out) {
        std::size_t i = 0;
        for (; i + WordSize <= text.size(); i += WordSize) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, WordSize);
            word = foldedWord(word);
            std::memcpy(out + i, &word, WordSize);
        }
        for (; i < text.size(); ++i) out[i] = static_cast<char>(folded(text[i]));
        return text.size();
    }

    // Whether every byte of the text has a rank, so its ranks can stand for its collation key.
    static bool coveredBy(const platform::Collation::AsciiRanks& ranks, const std::string& text) {
        return std::all_of(text.begin(), text.end(), [&ranks](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < ranks.size() && ranks[byte] != 0;
        });
    }

    // The key's bytes from depth on, zero past its end (the buffer ends in a spare word).
    std::uint64_t wordAt(const Key& key, std::size_t depth) const {
        if (depth >= key.length) return 0;
        std::uint64_t word = 0;
        std::memcpy(&word, keys_.data() + key.offset + depth, WordSize);
        word = firstByteHighest(word);
        const std::size_t left = key.length - depth;
        return left >= WordSize ? word : word & ~(~std::uint64_t{0} >> (8 * left));
    }

    // How many more bytes from depth on every key of the run shares.
    std::size_t sharedFrom(const Key* begin, const Key* end, std::size_t depth) const {
        std::size_t shared = begin->length - std::min(depth, begin->length);
        for (const Key* key = begin + 1; key != end && shared > 0; ++key) {
            const std::size_t limit = std::min(shared, key->length - std::min(depth, key->length));
            std::size_t same = 0;
            while (same < limit) {
                const std::uint64_t difference = wordAt(*begin, depth + same) ^ wordAt(*key, depth + same);
                if (difference != 0) {
                    same += static_cast<std::size_t>(std::countl_zero(difference)) / 8;
                    break;
                }
                same += WordSize;
            }
            shared = std::min(same, limit);
        }
        return shared;
    }

    void sortRun(Key* begin, Key* end, std::size_t depth) {
        if (end - begin < 2) return;
        depth += sharedFrom(begin, end, depth);
        for (Key* key = begin; key != end; ++key) {
            key->word = wordAt(*key, depth);
            key->left = std::min(key->length - std::min(depth, key->length), WordSize + 1);
        }
        // A key that ends within the word comes before a longer one with the same bytes.
        std::sort(begin, end, [](const Key& a, const Key& b) { return a.word != b.word ? a.word < b.word : a.left < b.left; });
        for (Key* run = begin; run != end;) {
            Key* runEnd = run + 1;
            while (runEnd != end && runEnd->word == run->word && runEnd->left == run->left) ++runEnd;
            if (runEnd - run > 1) {
                if (run->left > WordSize)
                    sortRun(run, runEnd, depth + WordSize);
                else
                    sortSameKeys(run, runEnd);
            }
            run = runEnd;
        }
    }

    // Texts that differ only in letter case: upper case first, whatever the reading order.
    void sortSameKeys(Key* begin, Key* end) const {
        std::sort(begin, end, [this](const Key& a, const Key& b) { return entries_[a.index] < entries_[b.index]; });
    }

    const std::vector<std::string>& entries_;
    std::string keys_;
    std::vector<Key> order_;
};

}  // namespace

bool entryPrecedes(std::string_view a, std::string_view b, const platform::Collation* collation) {
    const int rankA = specialRank(a);
    const int rankB = specialRank(b);
    if (rankA != rankB) return rankA < rankB;
    if (collation == nullptr) {
        if (const int byFold = compareFolded(a, b); byFold != 0) return byFold < 0;
    } else {
        std::string keyA;
        std::string keyB;
        collation->appendSortKey(a, keyA);
        collation->appendSortKey(b, keyB);
        if (keyA != keyB) return keyA < keyB;
    }
    return a < b;
}

void sortEntries(std::vector<std::string>& entries, const platform::Collation* collation) {
    if (entries.size() < 2) return;
    KeySort sort(entries, collation);
    // In place, one cycle of the permutation at a time; a done place has its index cleared.
    std::vector<Key>& order = sort.order();
    constexpr std::size_t Placed = static_cast<std::size_t>(-1);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start].index == Placed) continue;
        std::string carried = std::move(entries[start]);
        std::size_t place = start;
        for (;;) {
            const std::size_t from = std::exchange(order[place].index, Placed);
            if (from == start) {
                entries[place] = std::move(carried);
                break;
            }
            entries[place] = std::move(entries[from]);
            place = from;
        }
    }
}

}  // namespace dorvane::playlist

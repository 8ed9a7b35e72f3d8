/*
 * Checks sortEntries with no collation against the C locale's case-folded byte order, first on
 * small hand-sorted rows and then on thousands of generated names. The generated names are
 * compared with an oracle written independently of the code under test. The oracle puts "[.]" and
 * "[..]" ahead of all other names, folds capitals to small letters, compares bytes as unsigned and
 * breaks fold ties by raw bytes. entryPrecedes must also agree pairwise with every sorted result.
 */
#include "playlist/EntryOrder.h"

#include "tests/support/GeneratedNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::playlist {
namespace {

struct OrderCase {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> sorted;
};

class EntryOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EntryOrder, SortsAsTheListingsShowThem) {
    std::vector<std::string> entries = GetParam().input;
    sortEntries(entries, nullptr);
    EXPECT_EQ(entries, GetParam().sorted);
}

// Worked rows: ' ' (0x20), '!' (0x21) and '-' (0x2D) all sit below '.' (0x2E). By bytes "[..]"
// even precedes "[.]", since '.' is below ']'. So only the fixed rank puts the two dot entries
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryOrder,
    ::testing::Values(
        OrderCase{"LetterCaseIgnored", {"C.mp3", "b.mp3", "A.mp3"}, {"A.mp3", "b.mp3", "C.mp3"}},
        OrderCase{"DotEntriesBeforeLettersAndDigits", {"[Rock]", "[..]", "[1999]", "[.]"},
                  {"[.]", "[..]", "[1999]", "[Rock]"}},
        OrderCase{"DotEntriesBeforePunctuationThatSortsBelowTheDot", {"[!Live]", "[ Space]", "[..]", "[.]", "[-x]"},
                  {"[.]", "[..]", "[ Space]", "[!Live]", "[-x]"}},
        OrderCase{"DotNamedFolderAfterTheTwoSpecialEntries", {"[.cache]", "[..]", "[.]"}, {"[.]", "[..]", "[.cache]"}},
        OrderCase{"EqualTextsBothStay", {"a.mp3", "a.mp3", "0.mp3"}, {"0.mp3", "a.mp3", "a.mp3"}},
        OrderCase{"CaseTwinsInAFixedOrder", {"song.mp3", "SONG.mp3"}, {"SONG.mp3", "song.mp3"}},
        OrderCase{"HighBytesAfterAscii", {"\xE9t\xE9.mp3", "zoo.mp3", "abc.mp3"}, {"abc.mp3", "zoo.mp3", "\xE9t\xE9.mp3"}},
        OrderCase{"PrefixFirst", {"ab.mp3", "a.mp3", "a"}, {"a", "a.mp3", "ab.mp3"}},
        // The ends of the alphabet and the bytes beside them: '@' and '[' border the capitals,
        // '`' and '{' the small letters, so a fold that misses A or Z moves that letter's names.
        OrderCase{"EdgesOfTheAlphabetShortNames", {"{", "Z", "`", "a", "[", "z", "@", "A"},
                  {"@", "[", "`", "A", "a", "Z", "z", "{"}},
        OrderCase{"EdgesOfTheAlphabetInLongNames",
                  {"Track 01 Zulu.mp3", "Track 01 {x}.mp3", "Track 01 [x].mp3", "Track 01 zebra.mp3",
                   "Track 01 Alpha.mp3", "Track 01 @x.mp3", "Track 01 `x.mp3", "Track 01 alps.mp3"},
                  {"Track 01 @x.mp3", "Track 01 [x].mp3", "Track 01 `x.mp3", "Track 01 Alpha.mp3",
                   "Track 01 alps.mp3", "Track 01 zebra.mp3", "Track 01 Zulu.mp3", "Track 01 {x}.mp3"}},
        OrderCase{"EdgesOfTheAlphabetAsFirstBytesOfLongNames",
                  {"Zzzzzzzzzz.mp3", "[Aaaaaaaaa].mp3", "aaaaaaaaaa.mp3", "{zzzzzzzzz}.mp3", "@zzzzzzzzz.mp3"},
                  {"@zzzzzzzzz.mp3", "[Aaaaaaaaa].mp3", "aaaaaaaaaa.mp3", "Zzzzzzzzzz.mp3", "{zzzzzzzzz}.mp3"}}),
    [](const ::testing::TestParamInfo<OrderCase>& row) { return std::string(row.param.name); });

// The C locale's order written out on its own: a capital is its small letter's twin, found by
// its place in the alphabet; otherwise bytes compare as unsigned numbers.
unsigned char oracleFold(char c) {
    static constexpr std::string_view Capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view Smalls = "abcdefghijklmnopqrstuvwxyz";
    const std::size_t place = Capitals.find(c);
    // The unsigned cast makes bytes above 0x7F compare above 'z' (0x7A) rather than as negative
    // chars. place stays npos for everything but A to Z, so no other byte is changed.
    return static_cast<unsigned char>(place == std::string_view::npos ? c : Smalls[place]);
}

bool oraclePrecedes(const std::string& a, const std::string& b) {
    // Ranks 0 and 1 pin the two special entries first; every other name, "[.cache]" included,
    // shares rank 2 and goes by its text.
    const auto rank = [](const std::string& entry) { return entry == "[.]" ? 0 : entry == "[..]" ? 1 : 2; };
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    // Comparing both ways tells less, greater and fold-equal apart, and a fold-prefix is less, as
    // "a" before "a.mp3".
    const bool byFold = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                     [](char x, char y) { return oracleFold(x) < oracleFold(y); });
    const bool againstFold = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                          [](char x, char y) { return oracleFold(x) < oracleFold(y); });
    if (byFold != againstFold) return byFold;
    // Reached only when both names fold alike, so they differ only in letter case; std::string
    // compares chars as unsigned, putting "SONG.mp3" before "song.mp3".
    return a < b;
}

// Names of lengths around the eight bytes the sort takes at a time, of characters from both
// ends of the alphabet and the bytes just outside them.
const testing::NameRecipe ManyEntries{
    {"a", "A", "z", "Z", "@", "[", "`", "{", ".", " ", "0", "]", "\xE9", std::string(1, '\0')}, 19, true, true};

TEST(EntryOrderOfManyEntries, AgreesWithTheCLocaleOrderWrittenOut) {
    for (const std::size_t count : {2u, 7u, 40u, 3000u}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::vector<std::string> entries = testing::generatedNames(ManyEntries, seed, count);
            std::vector<std::string> expected = entries;
            // The raw-byte tie-break makes the oracle a total order, so only identical names can
            // tie and the expected list is unique.
            std::sort(expected.begin(), expected.end(), oraclePrecedes);
            sortEntries(entries, nullptr);
            // On the first mismatch ASSERT stops both loops and the message names the count and
            // seed of the failing list.
            ASSERT_EQ(entries, expected) << count << " names, seed " << seed;
            ASSERT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
                return entryPrecedes(a, b, nullptr);
            })) << count << " names, seed " << seed;
        }
    }
}

}  // namespace
}  // namespace dorvane::playlist

#include "playlist/EntryOrder.h"

#include <gtest/gtest.h>

#include <string>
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
    sortEntries(entries);
    EXPECT_EQ(entries, GetParam().sorted);
}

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
        OrderCase{"PrefixFirst", {"ab.mp3", "a.mp3", "a"}, {"a", "a.mp3", "ab.mp3"}}),
    [](const ::testing::TestParamInfo<OrderCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dorvane::playlist

/*
 * Checks the ASCII-only text helpers: splitting on one separator byte, and case folding and start
 * or end comparison that touch only the letters A–Z and a–z. Any byte above 0x7F stays as it is
 * and never counts as a letter. Each table test puts its rows through one helper and prints the
 * row's text when an expectation fails.
 */
#include "base/AsciiText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace dorvane::ascii {
namespace {

using Pieces = std::vector<std::string_view>;

// Empty text gives no pieces, and one trailing separator adds no empty piece. A doubled or leading
// separator does yield an empty piece.
TEST(AsciiText, SplitGivesThePiecesBetweenSeparators) {
    const struct {
        std::string_view text;
        Pieces pieces;
    } cases[] = {
        {"", {}},
        {"Music", {"Music"}},
        {"Music\\Rock\\Live", {"Music", "Rock", "Live"}},
        {"Music\\", {"Music"}},
        {"Music\\\\Rock", {"Music", "", "Rock"}},
        {"\\Rock", {"", "Rock"}},
    };
    for (const auto& row : cases) EXPECT_EQ(split(row.text, '\\'), row.pieces) << row.text;
}

TEST(AsciiText, CaseFoldsOnlyTheAsciiLetters) {
    EXPECT_EQ(lowerCopy("M:\\Caf\xC9\\ROCK [1]"), "m:\\caf\xC9\\rock [1]");
    EXPECT_TRUE(equalIgnoringCase("M:\\Music", "m:\\MUSIC"));
    EXPECT_FALSE(equalIgnoringCase("caf\xE9", "CAF\xC9")) << "bytes above ASCII are of an unknown code page";
    EXPECT_FALSE(equalIgnoringCase("Rock", "Rocks"));
    EXPECT_EQ(upper('i'), 'I');
    EXPECT_EQ(upper('@'), '@');
    EXPECT_EQ(lower('['), '[');
    // A byte above 0x7F is no letter, so upper and lower leave it unchanged.
    EXPECT_FALSE(isLetter('\xC9'));
}

// An empty piece both starts and ends any text, even empty text, while a piece longer than the
// text matches neither way.
TEST(AsciiText, StartAndEndCompareTheirPieceIgnoringAsciiCase) {
    const struct {
        std::string_view text;
        std::string_view piece;
        bool starts;
        bool ends;
    } cases[] = {
        {"Album.M3U", ".m3u", false, true},
        {"album.m3u", "ALBUM", true, false},
        {"m3u", ".m3u", false, false},
        {"Rock", "", true, true},
        {"", "", true, true},
        {"", "a", false, false},
        {"\xC9t\xC9", "\xE9", false, false},
        {"Rock", "rock", true, true},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(startsWithIgnoringCase(row.text, row.piece), row.starts) << row.text << " / " << row.piece;
        EXPECT_EQ(endsWithIgnoringCase(row.text, row.piece), row.ends) << row.text << " / " << row.piece;
    }
}

}  // namespace
}  // namespace dorvane::ascii

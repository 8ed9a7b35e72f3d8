/*
 * Checks matchesNamePattern against a table of names and patterns. A star takes any run, including
 * none, and a question mark takes exactly one character. ASCII letters match in either case, bytes
 * above 0x7F match only as they are, and the *.* pattern also takes names with no dot.
 */
#include "platform/NamePattern.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace dorvane::platform {
namespace {

struct PatternCase {
    const char* label;
    std::string name;
    std::string pattern;
    bool matches;
};

void PrintTo(const PatternCase& row, std::ostream* out) { *out << row.label; }

class NamePattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(NamePattern, MatchesLikeWindowsListing) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(matchesNamePattern(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
}

// A question mark takes a two-byte UTF-8 sequence, or a lone byte above 0x7F, as one character. In
// StarThenQuestionMarks the star takes nothing so the question mark can take the two bytes before
// y. StarRetriesLaterPosition needs the star to grow past two abc runs to reach the final abd.
// ManyStarsWithoutMatchEnd fails because no split of the 200 a's among the stars leaves a b.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamePattern,
    ::testing::Values(
        PatternCase{"StarDotStarMatchesNameWithoutDot", "README", "*.*", true},
        PatternCase{"StarDotStarMatchesDotFolder", "..", "*.*", true},
        PatternCase{"ExtensionInOtherCase", "TRACK1.MP3", "*.mp3", true},
        PatternCase{"PatternInOtherCase", "track1.mp3", "*.MP3", true},
        PatternCase{"StarMatchesEmptyRun", "a.mp3", "a*.mp3", true},
        PatternCase{"LongerExtensionIsNoMatch", "a.mp3x", "*.mp3", false},
        PatternCase{"ShorterExtensionIsNoMatch", "a.mp", "*.mp3", false},
        PatternCase{"DotIsLiteral", "amp3", "*.mp3", false},
        PatternCase{"QuestionMarkIsOneCharacter", "a1.mp3", "a?.mp3", true},
        PatternCase{"QuestionMarkIsNotNone", "a.mp3", "a?.mp3", false},
        PatternCase{"QuestionMarkIsNotTwo", "a12.mp3", "a?.mp3", false},
        PatternCase{"QuestionMarkTakesWholeUtf8Character", "\xC3\xA9.mp3", "?.mp3", true},
        PatternCase{"QuestionMarkTakesLoneHighByte", "\xE9.mp3", "?.mp3", true},
        PatternCase{"HighBytesAreNotCaseFolded", "\xE9", "\xC9", false},
        PatternCase{"HighBytesCompareAsTheyAre", "caf\xE9.mp3", "CAF\xE9.*", true},
        PatternCase{"StarsInTheMiddle", "01 - Song.mp3", "01*song*", true},
        PatternCase{"StarRetriesLaterPosition", "abcabcabd", "*abd", true},
        PatternCase{"StarThenQuestionMarks", "x\xC3\xA9y", "x*?y", true},
        PatternCase{"ManyStarsWithoutMatchEnd", std::string(200, 'a'), "*a*a*a*a*a*a*a*a*a*a*a*a*b", false},
        PatternCase{"EmptyPatternMatchesNothing", "a", "", false}),
    [](const ::testing::TestParamInfo<PatternCase>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace dorvane::platform

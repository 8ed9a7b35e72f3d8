/*
 * Table tests of parseCommandLine. Each row gives the argument words and what the parse must
 * yield: either an empty usageProblem with the command, folder and option fields set, or a
 * non-empty usageProblem. A second table covers the watch timing options and the units they are
 * read in. The row names become the gtest case names.
 */
#include "app/cli/CommandLineOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvane::cli {
namespace {

// One parse case. The fields after separator have defaults so that shorter rows need not spell
// them out, and the result fields are compared only when understood is true.
struct ParseRow {
    const char* name;
    std::vector<std::string_view> arguments;
    bool understood;
    Command command;
    std::string folder;
    bool dryRun;
    bool extendedHeader;
    char separator;  // 0 when none was asked for
    bool flatGroups = false;
    std::string mask = {};  // empty when none was asked for
    bool naturalOrder = false;
    std::string collation = {};  // empty when none was asked for
    std::string problem = {};    // the one line a refusal prints, when the row checks it
};

class ParseCommandLine : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseCommandLine, ReadsCommandFolderAndOptions) {
    const ParseRow& row = GetParam();
    const CommandLineOptions options = parseCommandLine(row.arguments);
    // understood is checked as whether usageProblem is empty; the problem text is streamed so that
    // a failing row shows why it was refused.
    EXPECT_EQ(options.usageProblem.empty(), row.understood) << options.usageProblem;
    // Only rows that set problem pin the exact refusal wording; the other refused rows accept any
    // non-empty text.
    if (!row.problem.empty()) {
        EXPECT_EQ(options.usageProblem, row.problem);
    }
    // A refused parse promises no values in its other fields, so they are not compared.
    if (!row.understood) return;
    EXPECT_EQ(options.command, row.command);
    EXPECT_EQ(options.folder, row.folder);
    EXPECT_EQ(options.dryRun, row.dryRun);
    EXPECT_EQ(options.extendedHeader, row.extendedHeader);
    // Absent optionals compare as 0 or as the empty string, which is why a row writes 0 or "" when
    // nothing was asked for.
    EXPECT_EQ(options.groupSeparator.value_or(0), row.separator);
    EXPECT_EQ(options.flatGroups, row.flatGroups);
    EXPECT_EQ(options.mask.value_or(""), row.mask);
    EXPECT_EQ(options.naturalOrder, row.naturalOrder);
    EXPECT_EQ(options.collation.value_or(""), row.collation);
}

// The rows cover both the "--opt value" and the "--opt=value" forms, options on either side of the
// folder, and "--" making a dash-led word the folder. The refusals are no folder, two folders, an
// unknown command or option, a missing value, "|" as a separator, a value glued on without "=",
// and Version given a folder. Mask rows also refuse an empty pattern, a folder part, a space in
// place of ";", white space at either end, and a bare extension.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLine,
    ::testing::Values(
        ParseRow{"ListOneWithAHostPath", {"list-one", "/srv/music"}, true, Command::ListOne, "/srv/music", false, false, 0},
        ParseRow{"ListAllWithADrivePath", {"list-all", "M:\\Jazz"}, true, Command::ListAll, "M:\\Jazz", false, false, 0},
        ParseRow{"OptionsBeforeAndAfterTheFolder", {"list-all", "--dry-run", "Music", "--extm3u"}, true,
                 Command::ListAll, "Music", true, true, 0},
        ParseRow{"SeparatorAsNextWord", {"list-one", "--separator", "\\", "x"}, true, Command::ListOne, "x", false, false, '\\'},
        ParseRow{"SeparatorWithEquals", {"list-one", "--separator=/", "x"}, true, Command::ListOne, "x", false, false, '/'},
        ParseRow{"AFolderThatLooksLikeAnOptionAfterDashes", {"list-one", "--", "--odd"}, true, Command::ListOne,
                 "--odd", false, false, 0},
        ParseRow{"Help", {"--help"}, true, Command::Help, "", false, false, 0},
        ParseRow{"Version", {"--version"}, true, Command::Version, "", false, false, 0},
        ParseRow{"NoFolder", {"list-one"}, false, Command::ListOne, "", false, false, 0},
        ParseRow{"TwoFolders", {"list-one", "a", "b"}, false, Command::ListOne, "", false, false, 0},
        ParseRow{"UnknownCommand", {"list-some", "a"}, false, Command::ListOne, "", false, false, 0},
        ParseRow{"UnknownOption", {"list-one", "--fast", "a"}, false, Command::ListOne, "", false, false, 0},
        ParseRow{"SeparatorNotASeparator", {"list-one", "--separator", "|", "a"}, false, Command::ListOne, "", false,
                 false, 0},
        ParseRow{"SeparatorWithoutValue", {"list-one", "a", "--separator"}, false, Command::ListOne, "", false, false, 0},
        ParseRow{"VersionTakesNoFolder", {"--version", "a"}, false, Command::Version, "", false, false, 0},
        ParseRow{"FlatGroups", {"list-all", "--flat-groups", "x"}, true, Command::ListAll, "x", false, false, 0, true},
        ParseRow{"MaskAsNextWord", {"list-one", "--mask", "*.flac;*.ogg", "x"}, true, Command::ListOne, "x", false,
                 false, 0, false, "*.flac;*.ogg"},
        ParseRow{"MaskWithEquals", {"list-one", "x", "--mask=*.opus"}, true, Command::ListOne, "x", false, false, 0,
                 false, "*.opus"},
        ParseRow{"MaskWithAnEmptyPattern", {"list-one", "--mask", "*.mp3;", "x"}, false, Command::ListOne, "", false,
                 false, 0},
        ParseRow{"MaskNamingAFolder", {"list-one", "--mask", "../*.mp3", "x"}, false, Command::ListOne, "", false,
                 false, 0},
        ParseRow{"MaskWithoutValue", {"list-one", "x", "--mask"}, false, Command::ListOne, "", false, false, 0},
        ParseRow{"MaskGluedWithoutEquals", {"list-one", "--mask*.mp3", "x"}, false, Command::ListOne, "", false, false,
                 0},
        ParseRow{"MaskWithASpaceForTheSeparator", {"list-one", "--mask", "*.mp3 *.flac", "x"}, false, Command::ListOne,
                 "", false, false, 0, false, "", false, "",
                 "--mask: \"*.mp3 *.flac\" holds two patterns; separate them with \";\""},
        ParseRow{"MaskWithASpaceAfterTheSeparator", {"list-one", "--mask", "*.mp3; *.flac", "x"}, false,
                 Command::ListOne, "", false, false, 0, false, "", false, "",
                 "--mask: \" *.flac\" begins or ends with white space"},
        ParseRow{"MaskOfABareExtension", {"list-one", "--mask=flac", "x"}, false, Command::ListOne, "", false, false, 0,
                 false, "", false, "", "--mask: \"flac\" matches only a file named so; \"*.flac\" matches its kind"},
        ParseRow{"NaturalOrder", {"list-one", "--natural-order", "x"}, true, Command::ListOne, "x", false, false, 0, false,
                 "", true},
        ParseRow{"CollationAsNextWord", {"list-all", "--collation", "fr_FR.UTF-8", "x"}, true, Command::ListAll, "x",
                 false, false, 0, false, "", false, "fr_FR.UTF-8"},
        ParseRow{"CollationWithEquals", {"list-all", "x", "--collation=sv_SE"}, true, Command::ListAll, "x", false, false,
                 0, false, "", false, "sv_SE"},
        ParseRow{"CollationWithoutValue", {"list-all", "x", "--collation"}, false, Command::ListAll, "", false, false,
                 0}),
    [](const ::testing::TestParamInfo<ParseRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dorvane::cli

namespace dorvane::cli {
namespace {

// One watch case: the settle and poll durations expected in milliseconds, compared only when the
// arguments are understood.
struct WatchRow {
    const char* name;
    std::vector<std::string_view> arguments;
    bool understood;
    long long settleMilliseconds;
    long long pollMilliseconds;
};

class ParseWatchOptions : public ::testing::TestWithParam<WatchRow> {};

// settle and poll are compared through count() against millisecond numbers, so the rows pin them
// as durations counted in milliseconds.
TEST_P(ParseWatchOptions, ReadsTheTimesInTheirUnits) {
    const WatchRow& row = GetParam();
    const CommandLineOptions options = parseCommandLine(row.arguments);
    EXPECT_EQ(options.usageProblem.empty(), row.understood) << options.usageProblem;
    if (!row.understood) return;
    EXPECT_TRUE(options.watch);
    EXPECT_EQ(options.settle.count(), row.settleMilliseconds);
    EXPECT_EQ(options.poll.count(), row.pollMilliseconds);
}

// --settle is read in seconds, so 0.25 gives 250 ms, and --poll in minutes, so 1.5 gives 90000 ms.
// With --watch alone the settle is 2000 ms and the poll 600000 ms, which is ten minutes. A settle
// of 0 is allowed, but a poll of 0 is not, and 20000 minutes, past a week of 10080, is refused.
// Either option without --watch is a usage error.
INSTANTIATE_TEST_SUITE_P(
    CommandLineOptions, ParseWatchOptions,
    ::testing::Values(
        WatchRow{"Defaults", {"list-all", "--watch", "x"}, true, 2000, 600000},
        WatchRow{"SettleInSecondsPollInMinutes", {"list-one", "--watch", "--settle", "0.25", "--poll=1.5", "x"}, true,
                 250, 90000},
        WatchRow{"NoSettleAtAll", {"list-all", "--watch", "--settle=0", "x"}, true, 0, 600000},
        WatchRow{"SettleWithoutWatch", {"list-all", "--settle", "2", "x"}, false, 0, 0},
        WatchRow{"PollWithoutWatch", {"list-all", "--poll", "2", "x"}, false, 0, 0},
        WatchRow{"NegativeSettle", {"list-all", "--watch", "--settle", "-1", "x"}, false, 0, 0},
        WatchRow{"SettleNotANumber", {"list-all", "--watch", "--settle", "2s", "x"}, false, 0, 0},
        WatchRow{"PollOfNothing", {"list-all", "--watch", "--poll", "0", "x"}, false, 0, 0},
        WatchRow{"PollBeyondAWeek", {"list-all", "--watch", "--poll", "20000", "x"}, false, 0, 0}),
    [](const ::testing::TestParamInfo<WatchRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dorvane::cli

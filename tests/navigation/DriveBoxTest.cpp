/*
 * Checks the text the drive box shows for each drive. Each entry is the letter in lower case with
 * a colon, followed by the volume label in brackets or a network share name, depending on the
 * drive kind. A parameterised table covers each kind. A second test repeats the check under a
 * Turkish locale, building that locale at test time on systems other than Windows.
 */
#include "app/navigation/DriveBox.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace dorvane::navigation {
namespace {

using platform::DriveKind;

struct ItemCase {
    const char* name;
    platform::DriveInfo drive;
    const char* text;
};

class DriveItemText : public ::testing::TestWithParam<ItemCase> {};

TEST_P(DriveItemText, FollowsTheDriveKindInLowerCase) { EXPECT_EQ(driveItemText(GetParam().drive), GetParam().text); }

// Builds a DriveInfo with only the fields driveItemText is tested on. The network name defaults to
// empty.
platform::DriveInfo drive(char letter, DriveKind kind, std::string label, std::string network = {}) {
    platform::DriveInfo info;
    info.letter = letter;
    info.kind = kind;
    info.volumeLabel = std::move(label);
    info.networkName = std::move(network);
    return info;
}

// Removable drives show no label. Fixed, CD-ROM and RAM drives show the label in brackets, empty
// when there is none. A remote drive shows its share name lowered, or falls back to the bracketed
// label when the name is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveItemText,
    ::testing::Values(ItemCase{"RemovableShowsOnlyTheLetter", drive('A', DriveKind::Removable, "STICK"), "a:"},
                      ItemCase{"FixedShowsTheLabelInBrackets", drive('C', DriveKind::Fixed, "DATA"), "c: [data]"},
                      ItemCase{"MissingLabelGivesEmptyBrackets", drive('D', DriveKind::CdRom, ""), "d: []"},
                      ItemCase{"RamDiskLikeFixed", drive('R', DriveKind::RamDisk, "Ram"), "r: [ram]"},
                      ItemCase{"NetworkShowsTheShare", drive('M', DriveKind::Remote, "x", "\\\\Server\\Music"),
                               "m: \\\\server\\music"},
                      ItemCase{"NetworkWithoutNameShowsTheLabel", drive('N', DriveKind::Remote, "Share"),
                               "n: [share]"}),
    [](const ::testing::TestParamInfo<ItemCase>& row) { return std::string(row.param.name); });

// In a Turkish locale the C library lowers "I" to a dotless i, a byte above ASCII; drive
// letters are ASCII whatever the locale. The locale is built for the test where the system
// has its sources but not the compiled locale.
TEST(DriveItemTextInALocale, TurkishLetterCaseLeavesTheDriveLetterAlone) {
    // The locale name is copied into a string, because the text setlocale returns may be
    // overwritten by its next call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    testing::TempTree locales;
#ifndef _WIN32
    // localedef compiles the locale into the temporary folder, and all of its output is discarded.
    const std::string build = "localedef -i tr_TR -f ISO-8859-9 '" + locales.path("tr_TR.ISO-8859-9").string() + "' >/dev/null 2>&1";
    // Only when the locale is not already available and localedef succeeds does LOCPATH point
    // setlocale at the temporary folder, for that single call.
    if (!std::setlocale(LC_ALL, "tr_TR.ISO-8859-9") && std::system(build.c_str()) == 0) {
        ::setenv("LOCPATH", locales.root().c_str(), 1);
        std::setlocale(LC_ALL, "tr_TR.ISO-8859-9");
        ::unsetenv("LOCPATH");
    }
#endif
    if (std::tolower('I') == 'i') {
        std::setlocale(LC_ALL, before.c_str());
        GTEST_SKIP() << "no Turkish locale here";
    }
    const std::string fixed = driveItemText(drive('I', DriveKind::Fixed, "IMAGES"));
    const std::string removable = driveItemText(drive('I', DriveKind::Removable, ""));
    // The locale is restored as soon as both texts are computed, before anything is checked.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(fixed, "i: [images]");
    EXPECT_EQ(removable, "i:");
}

}  // namespace
}  // namespace dorvane::navigation

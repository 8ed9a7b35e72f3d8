#include "app/navigation/DriveBox.h"

#include <gtest/gtest.h>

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

platform::DriveInfo drive(char letter, DriveKind kind, std::string label, std::string network = {}) {
    platform::DriveInfo info;
    info.letter = letter;
    info.kind = kind;
    info.volumeLabel = std::move(label);
    info.networkName = std::move(network);
    return info;
}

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

}  // namespace
}  // namespace dorvane::navigation

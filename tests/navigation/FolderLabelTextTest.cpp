/*
 * Checks how a folder path is shortened to fit a label width, using a width function of 10 pixels
 * per character. Candidates run from the whole path to the last name alone, and a drive root is
 * never shortened.
 */
#include "app/navigation/FolderLabelText.h"

#include <gtest/gtest.h>

namespace dorvane::navigation {
namespace {

// Every character 10 pixels wide, so the widths in the table are easy to follow.
int fixedWidth(std::string_view text) { return static_cast<int>(text.size()) * 10; }

struct ShorteningCase {
    const char* name;
    const char* folder;
    int width;
    const char* shown;
};

class FolderLabel : public ::testing::TestWithParam<ShorteningCase> {};

TEST_P(FolderLabel, ShowsTheFirstCandidateThatFits) {
    EXPECT_EQ(shortenFolderForLabel(GetParam().folder, GetParam().width, fixedWidth), GetParam().shown);
}

// Working the cases: C:\Music\Rock\Album is 19 characters, 190 px, and fits 200. C:\...\Rock\Album
// is 170 px and C:\...\Album is 120 px. ...\Album is 90 px. At 80, only Album (50 px) is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderLabel,
    ::testing::Values(ShorteningCase{"WholePathFits", "C:\\Music\\Rock\\Album", 200, "C:\\Music\\Rock\\Album"},
                      ShorteningCase{"FirstFolderGoes", "C:\\Music\\Rock\\Album", 180, "C:\\...\\Rock\\Album"},
                      ShorteningCase{"AllMiddleFoldersGo", "C:\\Music\\Rock\\Album", 130, "C:\\...\\Album"},
                      ShorteningCase{"ThenTheDrive", "C:\\Music\\Rock\\Album", 90, "...\\Album"},
                      ShorteningCase{"ThenTheEllipsis", "C:\\Music\\Rock\\Album", 80, "Album"},
                      ShorteningCase{"LastNameEvenWhenTooWide", "C:\\Music\\Rock\\Album", 10, "Album"},
                      ShorteningCase{"FolderOnTheRoot", "C:\\Music", 60, "Music"},
                      ShorteningCase{"DriveRootStays", "C:\\", 10, "C:\\"}),
    [](const ::testing::TestParamInfo<ShorteningCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dorvane::navigation

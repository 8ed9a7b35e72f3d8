/*
 * Checks LastDirName and PlaylistPathOf. LastDirName gives the text after the last backslash, or
 * the whole text when there is none. PlaylistPathOf gives the folder, a backslash, that name and
 * ".m3u".
 */
#include "playlist/PlaylistNaming.h"

#include <gtest/gtest.h>

namespace dorvane::playlist {
namespace {

struct NamingCase {
    const char* name;
    const char* folder;
    const char* lastDirName;
    const char* playlistPath;
};

class PlaylistNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(PlaylistNaming, LastNameAndPlaylistPath) {
    EXPECT_EQ(LastDirName(GetParam().folder), GetParam().lastDirName);
    EXPECT_EQ(PlaylistPathOf(GetParam().folder), GetParam().playlistPath);
}

// Worked: "C:\" ends in a separator, so its last name is empty and the path becomes "C:\" + "\" +
// ".m3u"; nothing trims the doubled backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistNaming,
    ::testing::Values(NamingCase{"OrdinaryFolder", "C:\\Music\\Rock", "Rock", "C:\\Music\\Rock\\Rock.m3u"},
                      NamingCase{"DriveRoot", "C:\\", "", "C:\\\\.m3u"},
                      NamingCase{"NoSeparator", "Rock", "Rock", "Rock\\Rock.m3u"},
                      NamingCase{"TrailingSeparator", "C:\\Music\\", "", "C:\\Music\\\\.m3u"},
                      NamingCase{"FolderDirectlyOnRoot", "M:\\Jazz", "Jazz", "M:\\Jazz\\Jazz.m3u"},
                      NamingCase{"NameWithDotsAndSpaces", "C:\\a\\Best of 1.2", "Best of 1.2",
                                 "C:\\a\\Best of 1.2\\Best of 1.2.m3u"}),
    [](const ::testing::TestParamInfo<NamingCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dorvane::playlist

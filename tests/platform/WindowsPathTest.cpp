/*
 * Checks resolveWindowsPath and formatWindowsPath against a fixed DriveFolders in which N:
 * remembers \Films and M: is current at \Music\Rock. Each table row resolves a text and compares
 * its formatted form, and the last test lists texts that must resolve to nothing.
 */
#include "platform/WindowsPath.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace dorvane::platform {
namespace {

DriveFolders musicFolders() {
    // Built on N: and then entering M:, so M: becomes current while N: keeps \Films.
    DriveFolders folders(WindowsPath{'N', {"Films"}});
    folders.enter(WindowsPath{'M', {"Music", "Rock"}});
    return folders;
}

struct ResolveCase {
    const char* label;
    std::string text;
    std::string expected;
};

void PrintTo(const ResolveCase& row, std::ostream* out) { *out << row.label; }

class ResolveWindowsPath : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveWindowsPath, FromMusicRockWithFilmsOnN) {
    const ResolveCase& c = GetParam();
    const std::optional<WindowsPath> resolved = resolveWindowsPath(c.text, musicFolders());
    ASSERT_TRUE(resolved.has_value()) << c.text;
    EXPECT_EQ(formatWindowsPath(*resolved), c.expected) << c.text;
}

// Relative texts resolve from the drive's remembered folder, and .. past the root stays at the
// root. From \Music\Rock, four .. and then Pop give M:\Pop, and N:..\.. from \Films stops at N:\.
// A letter with no remembered folder, such as X:, goes to its root.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveWindowsPath,
    ::testing::Values(
        ResolveCase{"Absolute", "N:\\Films\\Old", "N:\\Films\\Old"},
        ResolveCase{"TrailingSeparatorDropped", "M:\\Music\\Rock\\", "M:\\Music\\Rock"},
        ResolveCase{"RootKeepsItsSeparator", "M:\\", "M:\\"},
        ResolveCase{"RelativeName", "Live\\1999", "M:\\Music\\Rock\\Live\\1999"},
        ResolveCase{"Dot", ".", "M:\\Music\\Rock"},
        ResolveCase{"DotDot", "..", "M:\\Music"},
        ResolveCase{"DotDotStaysAtRoot", "..\\..\\..\\..\\Pop", "M:\\Pop"},
        ResolveCase{"DotDotAfterRoot", "M:\\..\\a", "M:\\a"},
        ResolveCase{"DotsInside", "M:\\Music\\.\\Pop\\.", "M:\\Music\\Pop"},
        ResolveCase{"RootedOnCurrentDrive", "\\Films", "M:\\Films"},
        ResolveCase{"OtherDriveAlone", "N:", "N:\\Films"},
        ResolveCase{"OtherDriveRelative", "N:Old", "N:\\Films\\Old"},
        ResolveCase{"OtherDriveDotDot", "N:..\\..", "N:\\"},
        ResolveCase{"DriveWithoutFolderIsRoot", "X:", "X:\\"},
        ResolveCase{"LowerCaseDriveSharesFolder", "n:", "N:\\Films"},
        ResolveCase{"NamesKeepCase", "m:\\MUSIC\\rock", "M:\\MUSIC\\rock"},
        ResolveCase{"SlashSeparates", "M:/Music/Pop/", "M:\\Music\\Pop"},
        ResolveCase{"RepeatedSeparatorsCollapse", "M:\\\\Music\\\\/Pop", "M:\\Music\\Pop"},
        ResolveCase{"TrailingDotsKept", "Live...", "M:\\Music\\Rock\\Live..."}),
    [](const ::testing::TestParamInfo<ResolveCase>& row) { return std::string(row.param.label); });

TEST(ResolveWindowsPath, RefusesWhatNamesNoDrivePath) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside M:\a, then NUL, then b. The empty text, UNC forms with
    // either separator, and texts holding a carriage return or line feed must all be refused.
    for (const std::string& text :
         {""s, "\\\\server\\share"s, "//server/share"s, "M:\\a\0b"s, "M:\\line\rbreak"s, "line\nbreak"s})
        EXPECT_FALSE(resolveWindowsPath(text, musicFolders()).has_value()) << text;
}

}  // namespace
}  // namespace dorvane::platform

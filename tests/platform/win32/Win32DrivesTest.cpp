/*
 * Tests how Win32FileSystem lists drives and reads volume facts through the fake system, plus one
 * test under Wine against drives it maps. The fake tests set state.drives and build a
 * Win32FileSystem over fakeCalls. They then compare describe's lines and the fake's records of
 * which roots and connections were queried, and under what error mode.
 */
#include "platform/win32/Win32FileSystem.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/win32/FakeSystemCalls.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Drives, volumes and network names as the Win32 layer reads them from the system.
namespace dorvane::platform {
namespace {

using dorvane::testing::fakeCalls;
using dorvane::testing::fakeSystem;
using Drive = dorvane::testing::FakeSystem::Drive;
using dorvane::testing::kindName;

// One line per drive, so a failure shows the whole list side by side.
std::vector<std::string> describe(const std::vector<DriveInfo>& drives) {
    // E.g. "C: Fixed label=SYSTEM net= case keeps": case comes from distinguishesCase, keeps or
    // folds from keepsCase.
    std::vector<std::string> lines;
    for (const DriveInfo& d : drives)
        lines.push_back(std::string{d.letter} + ": " + kindName(d.kind) + " label=" + d.volumeLabel +
                        " net=" + d.networkName + (d.distinguishesCase ? " case" : " nocase") +
                        (d.keepsCase ? " keeps" : " folds"));
    return lines;
}

class Drives : public ::testing::Test {
protected:
    void SetUp() override { dorvane::testing::resetFakeSystem(); }
};

// Only Ntfs has case-sensitive search, and F's flags of 0 give "folds".
constexpr DWORD Ntfs = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
constexpr DWORD Fat = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;

TEST_F(Drives, PresentDrivesComeInLetterOrderWithKindLabelNetworkNameAndCaseRules) {
    // Listed out of order to prove the sorting. J's bit is clear, so it is absent, and G and H are
    // of kinds that are dropped. A is never read and D's read fails, so both show an empty label
    // and "nocase keeps". N is remote but has no network name, so its net is empty.
    fakeSystem().drives = {
        {'E', DRIVE_REMOTE, true, "SHARE", Fat, "\\\\nas\\music"},
        {'A', DRIVE_REMOVABLE, true, "FLOPPY", Fat},
        {'C', DRIVE_FIXED, true, "SYSTEM", Ntfs},
        {'D', DRIVE_CDROM, false},
        {'F', DRIVE_RAMDISK, true, "RAM", 0},
        {'G', DRIVE_UNKNOWN, true, "ODD", Ntfs},
        {'H', DRIVE_NO_ROOT_DIR},
        {'N', DRIVE_REMOTE, true, "OFFLINE", Fat},
        {'J', DRIVE_FIXED, true, "GONE", Ntfs, "", false},
    };
    Win32FileSystem files(fakeCalls());
    EXPECT_EQ(describe(files.presentDrives()),
              (std::vector<std::string>{"A: Removable label= net= nocase keeps",
                                        "C: Fixed label=SYSTEM net= case keeps",
                                        "D: CdRom label= net= nocase keeps",
                                        "E: Remote label=SHARE net=\\\\nas\\music nocase keeps",
                                        "F: RamDisk label=RAM net= nocase folds",
                                        "N: Remote label=OFFLINE net= nocase keeps"}));
    EXPECT_EQ(fakeSystem().volumeReads, (std::vector<std::string>{"C:\\", "D:\\", "E:\\", "F:\\", "N:\\"}))
        << "a removable drive is not touched, nor is a drive of no listed kind";
    EXPECT_EQ(fakeSystem().connectionQueries, (std::vector<std::string>{"E:", "N:"}));
}

// Three reads in all: C and D from presentDrives, and D again from distinguishesCase. Each read
// runs under SEM_FAILCRITICALERRORS alone, not combined with the program's mode.
TEST_F(Drives, VolumesAreReadWithCriticalErrorPromptsOffAndOnlyThen) {
    fakeSystem().drives = {{'C', DRIVE_FIXED, true, "SYSTEM", Ntfs}, {'D', DRIVE_CDROM, false}};
    const UINT own = SEM_NOGPFAULTERRORBOX;
    fakeSystem().errorMode = own;
    Win32FileSystem files(fakeCalls());
    files.presentDrives();
    files.distinguishesCase('D');
    EXPECT_EQ(fakeSystem().errorModeAtVolumeReads, (std::vector<UINT>(3, SEM_FAILCRITICALERRORS)));
    EXPECT_EQ(fakeSystem().errorMode, own) << "the program's own mode comes back";

    // currentFolder is empty, so the real current folder is read and entered again.
    files.enterFolder(files.currentFolder());
    EXPECT_EQ(fakeSystem().errorModeAtEnters, std::vector<UINT>{own}) << "entering a drive may prompt";
}

TEST_F(Drives, ANetworkNameLongerThanAPathIsReadWhole) {
    // 409 characters plus a terminator pass MAX_PATH, so the fake first answers ERROR_MORE_DATA
    // with 410; a whole name shows the layer asked again with that size.
    const std::string longName = "\\\\server\\" + std::string(400, 's');
    fakeSystem().drives = {{'M', DRIVE_REMOTE, true, "", Fat, longName}};
    Win32FileSystem files(fakeCalls());
    const auto drives = files.presentDrives();
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].networkName, longName);
}

TEST_F(Drives, CaseSensitiveSearchIsWhatTheVolumeSays) {
    fakeSystem().drives = {{'C', DRIVE_FIXED, true, "", Ntfs},
                           {'F', DRIVE_REMOVABLE, true, "", Fat},
                           {'D', DRIVE_CDROM, false, "", Ntfs}};
    // C is read twice, so nothing is cached. 'c' reads "C:\", so the letter is uppercased first. Q
    // is read and fails, while '1' is never read.
    Win32FileSystem files(fakeCalls());
    EXPECT_TRUE(files.distinguishesCase('C'));
    EXPECT_TRUE(files.distinguishesCase('c'));
    EXPECT_FALSE(files.distinguishesCase('F'));
    EXPECT_FALSE(files.distinguishesCase('D')) << "a volume that cannot be read";
    EXPECT_FALSE(files.distinguishesCase('Q'));
    EXPECT_FALSE(files.distinguishesCase('1'));
    EXPECT_EQ(fakeSystem().volumeReads, (std::vector<std::string>{"C:\\", "C:\\", "F:\\", "D:\\", "Q:\\"}));
}

// Wine's mount manager gives a mapped drive its kind, and Wine reads its label from a file.
TEST(SystemDrives, AMappedDriveShowsItsKindAndLabelBesideTheSystemsOwnDrives) {
    // fileSystemWithDrives maps the two temporary trees as drives M and N with the given kind and
    // label.
    if (!dorvane::testing::underWine()) GTEST_SKIP() << "drive kinds are set through Wine's mount manager";
    dorvane::testing::TempTree music;
    dorvane::testing::TempTree disc;
    const auto files = dorvane::testing::fileSystemWithDrives(
        {{'M', music.root(), true, true, DriveKind::Fixed, "MUSIC"},
         {'N', disc.root(), true, true, DriveKind::CdRom, "AUDIO"}},
        music.root());
    const auto drives = files->presentDrives();
    const auto m = std::find_if(drives.begin(), drives.end(), [](const DriveInfo& d) { return d.letter == 'M'; });
    const auto n = std::find_if(drives.begin(), drives.end(), [](const DriveInfo& d) { return d.letter == 'N'; });
    ASSERT_NE(m, drives.end());
    ASSERT_NE(n, drives.end());
    // M comes before N in the list, as letter order requires.
    EXPECT_LT(m, n);
    EXPECT_EQ(m->kind, DriveKind::Fixed);
    EXPECT_EQ(m->volumeLabel, "MUSIC");
    EXPECT_TRUE(m->keepsCase);
    EXPECT_EQ(n->kind, DriveKind::CdRom);
    EXPECT_EQ(n->volumeLabel, "AUDIO");
    EXPECT_TRUE(std::any_of(drives.begin(), drives.end(), [](const DriveInfo& d) { return d.letter == 'C'; }))
        << "the system's own drives are there too";
}

}  // namespace
}  // namespace dorvane::platform

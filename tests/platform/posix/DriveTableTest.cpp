/*
 * Tests how the drive table is built from a mount table (`/proc/mounts` format) and from the drive
 * variable that the error texts call DORVANE_DRIVES. `parseMountTable` turns text into mounts, and
 * `defaultDriveTable` or `describeMappedFolder` turn those mounts plus a `VolumeProbe` into
 * `DriveMapping` rows. `fakeProbe` stands in for the device queries so labels and removability are
 * fixed, and `describe` flattens each row to one string so whole tables compare at once.
 * `systemVolumeProbe` is only checked on sources that are no device.
 */
#include "platform/posix/DriveTable.h"

#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace dorvane::platform {
namespace {

using dorvane::testing::kindName;

// One line per drive, so a failure shows the whole table side by side.
std::string describe(const DriveMapping& drive) {
    // Each row reads as letter, host root, kind, label, network name, then "case"/"nocase" for
    // `distinguishesCase` and "keeps"/"folds" for `keepsCase`.
    const DriveInfo& info = drive.info;
    return std::string{info.letter} + ": " + drive.hostRoot + " " + kindName(info.kind) + " label=" +
           info.volumeLabel + " net=" + info.networkName + (info.distinguishesCase ? " case" : " nocase") +
           (info.keepsCase ? " keeps" : " folds");
}

std::vector<std::string> describe(const std::vector<DriveMapping>& table) {
    std::vector<std::string> lines;
    for (const DriveMapping& drive : table) lines.push_back(describe(drive));
    return lines;
}

// Only `/dev/sdb1` counts as removable; `labelOf` gives the label from the map, or an empty string
// for a source not in it.
VolumeProbe fakeProbe() {
    static const std::map<std::string, std::string> labels{
        {"/dev/sdb1", "STICK"}, {"/dev/sdc1", "OLD DISK"}, {"/dev/sr0", "AUDIO"}, {"/dev/sde1", "DATA"}};
    return {[](const std::string& source) { return source == "/dev/sdb1"; },
            [](const std::string& source) {
                const auto found = labels.find(source);
                return found == labels.end() ? std::string() : found->second;
            }};
}

// Holds pseudo file systems, nested and repeated mount points, an escaped blank (`\040`), network
// sources in both cifs and nfs form, and a label (DATA on `/dev/sde1`) whose mount at `/mnt` never
// reaches the expected table.
const char* const desktopMounts =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "proc /proc proc rw 0 0\n"
    "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
    "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
    "tmpfs /run tmpfs rw 0 0\n"
    "/dev/sdb1 /media/ann/STICK vfat rw 0 0\n"
    "/dev/sdc1 /media/ann/OLD\\040DISK msdos rw 0 0\n"
    "/dev/sr0 /media/ann/CD iso9660 ro 0 0\n"
    "//nas/music /srv/music cifs rw 0 0\n"
    "nas.local:/export/films/ /mnt/films nfs4 rw 0 0\n"
    "tmpfs /mnt/scratch tmpfs rw 0 0\n"
    "systemd-1 /mnt/auto autofs rw 0 0\n"
    "/dev/sdd1 /media/ann/STICK/inner ext4 rw 0 0\n"
    "/dev/sde1 /mnt ext4 rw 0 0\n"
    "proc /mnt/chroot/proc proc rw 0 0\n"
    "/dev/sdf1 /run/media/bob/Backup exfat rw 0 0\n";

TEST(DefaultDriveTable, GivesLettersByMountPathWithKindsLabelsAndCaseRules) {
    // C is always `/`, and the other kept mounts take D onward in the sorted order of their mount
    // paths (`/media/ann/CD` before `/media/ann/OLD DISK`). An nfs source
    // `nas.local:/export/films/` becomes `\\nas.local\export\films` with its trailing slash gone.
    // iso9660 gives CdRom, msdos folds case, vfat and exfat keep it, and tmpfs gives RamDisk.
    // `/boot/efi`, `/run`, autofs, `/mnt`, the proc mounts and the mount nested in STICK get no
    // letter.
    EXPECT_EQ(describe(defaultDriveTable(parseMountTable(desktopMounts), fakeProbe())),
              (std::vector<std::string>{
                  "C: / Fixed label= net= case keeps",
                  "D: /media/ann/CD CdRom label=AUDIO net= case keeps",
                  "E: /media/ann/OLD DISK Fixed label=OLD DISK net= nocase folds",
                  "F: /media/ann/STICK Removable label=STICK net= nocase keeps",
                  "G: /mnt/films Remote label= net=\\\\nas.local\\export\\films case keeps",
                  "H: /mnt/scratch RamDisk label= net= case keeps",
                  "I: /run/media/bob/Backup Fixed label= net= nocase keeps",
                  "J: /srv/music Remote label= net=\\\\nas\\music case keeps",
              }));
}

// Three mounts, two of them at `/media/x`: the vfat one from `/dev/sdb1` would be Removable with
// label STICK. Only the later smb3 share shows, as one D.
TEST(DefaultDriveTable, LaterMountAtTheSamePlaceHidesTheEarlier) {
    const auto table = defaultDriveTable(parseMountTable("/dev/vda / ext4 rw 0 0\n"
                                                         "/dev/sdb1 /media/x vfat rw 0 0\n"
                                                         "//srv/share /media/x smb3 rw 0 0\n"),
                                         fakeProbe());
    EXPECT_EQ(describe(table), (std::vector<std::string>{"C: / Fixed label= net= case keeps",
                                                         "D: /media/x Remote label= net=\\\\srv\\share case keeps"}));
}

// The root and 26 mounts `/mnt/a` to `/mnt/z` make 27 candidates, but C to Z is 24 letters. D
// takes `/mnt/a` and Z takes `/mnt/w`, so `/mnt/x` to `/mnt/z` are dropped.
TEST(DefaultDriveTable, StopsAtZ) {
    std::string mounts = "/dev/vda / ext4 rw 0 0\n";
    for (char c = 'a'; c <= 'z'; ++c) mounts += std::string("/dev/x /mnt/") + c + " ext4 rw 0 0\n";
    const auto table = defaultDriveTable(parseMountTable(mounts), fakeProbe());
    ASSERT_EQ(table.size(), 24u);
    EXPECT_EQ(table.back().info.letter, 'Z');
    EXPECT_EQ(table.back().hostRoot, "/mnt/w");
}

// With an empty mount table, the root still gets C with the default kind and case rules.
TEST(DefaultDriveTable, WithoutMountTableHasOnlyTheHostRoot) {
    EXPECT_EQ(describe(defaultDriveTable({}, fakeProbe())),
              (std::vector<std::string>{"C: / Fixed label= net= case keeps"}));
}

// `\040`, `\011` and `\134` are three-digit octal escapes for blank, tab and backslash. `\04` has
// only two digits and stays literal. A line with one field and an empty line are dropped, a tab
// separates fields like a blank, and the last line is read without a final newline.
TEST(ParseMountTable, DecodesOctalEscapesAndSkipsShortLines) {
    const auto mounts = parseMountTable("/dev/sdb1 /media/My\\040Disk\\011Tab\\134x vfat rw 0 0\n"
                                        "broken-line\n"
                                        "\n"
                                        "/dev/sdc1\t/media/b\\04 ext4 rw 0 0");
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].source, "/dev/sdb1");
    EXPECT_EQ(mounts[0].mountPoint, "/media/My Disk\tTab\\x");
    EXPECT_EQ(mounts[0].type, "vfat");
    EXPECT_EQ(mounts[1].mountPoint, "/media/b\\04");
    EXPECT_EQ(mounts[1].type, "ext4");
}

// Only a complete `\x` plus two hex digits is decoded; a short `\x2` and any other letter after
// the backslash are left as written.
TEST(DecodeUdevName, DecodesHexEscapesOnly) {
    EXPECT_EQ(decodeUdevName("My\\x20Disk"), "My Disk");
    EXPECT_EQ(decodeUdevName("a\\x2fb"), "a/b");
    EXPECT_EQ(decodeUdevName("odd\\x2"), "odd\\x2");
    EXPECT_EQ(decodeUdevName("plain\\y20"), "plain\\y20");
}

// One row of the table-driven parse test: `label` names the case, `value` is the raw variable and
// `expected` lists each drive as letter, "=" and folder.
struct VariableCase {
    const char* label;
    const char* value;
    std::vector<std::string> expected;  // "M=/srv/music"
};

// Lets the test runner name a failing row by its label instead of dumping the struct's bytes.
void PrintTo(const VariableCase& row, std::ostream* out) { *out << row.label; }

class ParseDriveVariable : public ::testing::TestWithParam<VariableCase> {};

// The parsed pairs are compared in the order `parseDriveVariable` returns them. The rows below
// show that order is by letter, not by position in the text.
TEST_P(ParseDriveVariable, ReadsPairs) {
    std::vector<std::string> pairs;
    for (const DrivePair& pair : parseDriveVariable(GetParam().value))
        pairs.push_back(std::string{pair.letter} + "=" + pair.hostFolder);
    EXPECT_EQ(pairs, GetParam().expected) << GetParam().value;
}

// Letters are upper-cased, trailing slashes dropped (but `C=/` stays `/`), and the folder is
// everything after the first "=" including inner "=" and trailing blanks. Empty entries between
// ";" are skipped, so "" and ";;" give no drives.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDriveVariable,
    ::testing::Values(
        VariableCase{"TwoPairs", "C=/;M=/srv/music", {"C=/", "M=/srv/music"}},
        VariableCase{"LowerCaseLetterAndTrailingSlash", "m=/srv/music//", {"M=/srv/music"}},
        VariableCase{"InLetterOrder", "Z=/z;D=/d", {"D=/d", "Z=/z"}},
        VariableCase{"EqualsAndBlanksInFolderName", "M=/a=b;N=/my music ", {"M=/a=b", "N=/my music "}},
        VariableCase{"EmptyEntriesAndTrailingSeparator", ";C=/;;M=/m;", {"C=/", "M=/m"}},
        VariableCase{"Empty", "", {}},
        VariableCase{"OnlySeparators", ";;", {}}),
    [](const ::testing::TestParamInfo<VariableCase>& row) { return std::string(row.param.label); });

struct MalformedCase {
    const char* label;
    const char* value;
    const char* message;
};

void PrintTo(const MalformedCase& row, std::ostream* out) { *out << row.label; }

class MalformedDriveVariable : public ::testing::TestWithParam<MalformedCase> {};

// A value that parses counts as a failure. Any other exception type escapes the catch and fails
// the test too. The caught error must also report the same text through the base
// `Exception::what()`.
TEST_P(MalformedDriveVariable, IsAConfigurationErrorNamingThePart) {
    try {
        const auto pairs = parseDriveVariable(GetParam().value);
        ADD_FAILURE() << "took " << GetParam().value << " as " << pairs.size() << " drives";
    } catch (const EConfigurationError& error) {
        EXPECT_EQ(error.message(), GetParam().message);
        EXPECT_EQ(error.className(), "EConfigurationError");
        const Exception& shownAtStartUp = error;
        EXPECT_EQ(shownAtStartUp.what(), error.message());
    }
}

// Each entry's checks run in a set order. Shape (a letter, "=" and a folder) gives one message.
// The letter must be one character A to Z, so "MM", "1", "" and " M" with a leading blank fail.
// The folder must start with "/" ("~/music" does not). Only the first bad entry is named. A letter
// given twice in either case names the later entry and the folder of the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDriveVariable,
    ::testing::Values(
        MalformedCase{"RelativeFolder", "M=music",
                      "DORVANE_DRIVES: cannot read \"M=music\" (a drive needs an absolute folder, as in M=/srv/music)"},
        MalformedCase{"HomeShorthandIsNotAbsolute", "M=~/music",
                      "DORVANE_DRIVES: cannot read \"M=~/music\" (a drive needs an absolute folder, as in M=/srv/music)"},
        MalformedCase{"NoFolder", "C=/;M=",
                      "DORVANE_DRIVES: cannot read \"M=\" (a drive needs an absolute folder, as in M=/srv/music)"},
        MalformedCase{"ColonInsteadOfEquals", "M:/x",
                      "DORVANE_DRIVES: cannot read \"M:/x\" (a drive is a letter, \"=\" and a folder, as in M=/srv/music)"},
        MalformedCase{"FolderAlone", "/srv/music",
                      "DORVANE_DRIVES: cannot read \"/srv/music\" (a drive is a letter, \"=\" and a folder, as in M=/srv/music)"},
        MalformedCase{"TwoLetters", "MM=/srv/music",
                      "DORVANE_DRIVES: cannot read \"MM=/srv/music\" (a drive letter is one of A to Z, as in M=/srv/music)"},
        MalformedCase{"Digit", "1=/x",
                      "DORVANE_DRIVES: cannot read \"1=/x\" (a drive letter is one of A to Z, as in M=/srv/music)"},
        MalformedCase{"NoLetter", "=/x",
                      "DORVANE_DRIVES: cannot read \"=/x\" (a drive letter is one of A to Z, as in M=/srv/music)"},
        MalformedCase{"BlankBeforeTheLetter", "C=/; M=/m",
                      "DORVANE_DRIVES: cannot read \" M=/m\" (a drive letter is one of A to Z, as in M=/srv/music)"},
        MalformedCase{"FirstBadPartIsNamed", "C=/;bad;M=music",
                      "DORVANE_DRIVES: cannot read \"bad\" (a drive is a letter, \"=\" and a folder, as in M=/srv/music)"},
        MalformedCase{"SameLetterTwice", "M=/a;N=/n;m=/b",
                      "DORVANE_DRIVES: cannot read \"m=/b\" (drive M is already given as /a)"}),
    [](const ::testing::TestParamInfo<MalformedCase>& row) { return std::string(row.param.label); });

// Each folder takes its volume from the mount with the longest mount path that contains it as
// whole path parts. `/srv/musicbox` is not inside `/srv/music`, so it falls back to the root's
// ext4. `/media/ann/STICK/inner/x` takes the nested ext4, not STICK. A network name gets the
// folder's path below the mount appended (`\\nas\music\Jazz`), and the trailing slash of
// `/srv/music/Jazz/` is dropped. With no mounts, W gets the default Fixed row.
TEST(DescribeMappedFolder, TakesVolumeFromTheMountHoldingTheFolder) {
    const auto mounts = parseMountTable(desktopMounts);
    const std::vector<DriveMapping> table{
        describeMappedFolder({'M', "/srv/music/Jazz/"}, mounts, fakeProbe()),
        describeMappedFolder({'S', "/media/ann/STICK/Songs"}, mounts, fakeProbe()),
        describeMappedFolder({'T', "/srv/musicbox"}, mounts, fakeProbe()),
        describeMappedFolder({'U', "/media/ann/STICK/inner/x"}, mounts, fakeProbe()),
        describeMappedFolder({'V', "/srv/music"}, mounts, fakeProbe()),
        describeMappedFolder({'W', "/anywhere"}, {}, fakeProbe()),
    };
    EXPECT_EQ(describe(table), (std::vector<std::string>{
                                   "M: /srv/music/Jazz Remote label= net=\\\\nas\\music\\Jazz case keeps",
                                   "S: /media/ann/STICK/Songs Removable label=STICK net= nocase keeps",
                                   "T: /srv/musicbox Fixed label= net= case keeps",
                                   "U: /media/ann/STICK/inner/x Fixed label= net= case keeps",
                                   "V: /srv/music Remote label= net=\\\\nas\\music case keeps",
                                   "W: /anywhere Fixed label= net= case keeps",
                               }));
}

// The real probe must give "not removable" and an empty label for a missing device, a pseudo
// source and a network share.
TEST(SystemVolumeProbe, AnswersNothingForWhatIsNoDevice) {
    const VolumeProbe probe = systemVolumeProbe();
    for (const std::string source : {"/dev/dorvane-no-such-device", "tmpfs", "//nas/music"}) {
        EXPECT_FALSE(probe.isRemovable(source)) << source;
        EXPECT_EQ(probe.labelOf(source), "") << source;
    }
}

}  // namespace
}  // namespace dorvane::platform

/*
 * Checks the Win32 layer's saveFile call by call against the fake's log. Identical bytes are only
 * read. Changed or new text is written to a hidden file beside the target and moved onto it, and a
 * folder that refuses the file beside gets the existing file rewritten in place. Refusals before
 * any write raise EFCreateError and leave nothing made or changed; failures from the first write
 * on raise EWriteError after deleting the file beside. Two last tests save on real files: a hidden
 * playlist stays hidden, and device names are refused without any file appearing.
 */
#include "platform/Errors.h"
#include "platform/win32/Win32FileSystem.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/win32/FakeSystemCalls.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Saving as the Win32 layer does it, call by call against the fake, and on real files.
namespace dorvane::platform {
namespace {

using dorvane::testing::fakeCalls;
using dorvane::testing::fakeSystem;
using dorvane::testing::FakeSystem;
using Log = std::vector<std::string>;

constexpr const char* Playlist = "M:\\Album\\Album.m3u";

class SavingOnWindows : public ::testing::Test {
protected:
    void SetUp() override { dorvane::testing::resetFakeSystem(); }

    // Puts a file at the playlist's name in the fake; without this call the name holds nothing,
    // and a save makes a new file.
    void existingFile(const std::string& bytes, DWORD attributes = FILE_ATTRIBUTE_ARCHIVE) {
        fakeSystem().attributesAtName = attributes;
        fakeSystem().bytesAtName = bytes;
    }

    Win32FileSystem files{fakeCalls()};
};

TEST_F(SavingOnWindows, FileThatHoldsTheBytesIsOnlyReadThroughAnUnsharedOpen) {
    existingFile("a.mp3\r\n");
    files.saveFile(Playlist, "a.mp3\r\n");
    // The bytes already match the text, so the file is opened, its size and bytes are read, and it
    // is closed, with no write and no file beside.
    EXPECT_EQ(fakeSystem().log, (Log{"CreateFileW M:\\Album\\Album.m3u OPEN_EXISTING", "GetFileSizeEx old",
                                     "ReadFile old", "CloseHandle old"}));
    ASSERT_EQ(fakeSystem().creates.size(), 1u);
    const auto& open = fakeSystem().creates[0];
    EXPECT_EQ(open.access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
    EXPECT_EQ(open.share, 0u) << "shared with no other opener";
    EXPECT_EQ(open.flags, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
}

TEST_F(SavingOnWindows, ChangedFileIsWrittenBesideAndMovedOverWithItsAttributes) {
    existingFile("old.mp3\r\n", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    files.saveFile(Playlist, "a.mp3\r\nb.mp3\r\n");
    // Fourteen bytes, two lines of seven, go to the file beside. The old file stays open and
    // unshared until just before the move, whose 0x1 is MOVEFILE_REPLACE_EXISTING.
    EXPECT_EQ(fakeSystem().log,
              (Log{"CreateFileW M:\\Album\\Album.m3u OPEN_EXISTING", "GetFileSizeEx old",
                   "CreateFileW <temp> CREATE_NEW", "WriteFile temp 14", "CloseHandle temp",
                   "SetFileAttributesW <temp> 0x2020", "CloseHandle old",
                   "MoveFileExW <temp> M:\\Album\\Album.m3u 0x1"}));
    // The file beside sits in the target's own folder, and its name starts with a dot.
    EXPECT_EQ(fakeSystem().temporaryPath.rfind("M:\\Album\\.", 0), 0u) << fakeSystem().temporaryPath;
    ASSERT_EQ(fakeSystem().creates.size(), 2u);
    const auto& made = fakeSystem().creates[1];
    EXPECT_EQ(made.share, 0u);
    // It is made with the old file's bits plus hidden. Once writing is done, it gets 0x2020, the
    // old archive and not-content-indexed bits alone.
    EXPECT_EQ(made.flags, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                             FILE_ATTRIBUTE_HIDDEN))
        << "hidden from listings while it is written";
}

TEST_F(SavingOnWindows, HiddenFileStaysHiddenWithoutAnotherCall) {
    existingFile("old.mp3\r\n", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    files.saveFile(Playlist, "a.mp3\r\n");
    const Log& log = fakeSystem().log;
    // The old bits already include hidden, the bit the file beside was made with, so no attribute
    // change is needed before the move.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& call) {
                  return call.rfind("SetFileAttributesW", 0) == 0;
              }),
              0);
    EXPECT_EQ(log.back(), "MoveFileExW <temp> M:\\Album\\Album.m3u 0x1");
}

TEST_F(SavingOnWindows, NewFileIsWrittenBesideAndMovedToTheNameWithoutReplacing) {
    files.saveFile(Playlist, "a.mp3\r\n");
    // With no file at the name, nothing is opened there. The file beside gets 0x20, archive alone,
    // and the move's 0x0 does not replace, so a file made at the name in the meantime is not
    // overwritten.
    EXPECT_EQ(fakeSystem().log,
              (Log{"CreateFileW <temp> CREATE_NEW", "WriteFile temp 7", "CloseHandle temp",
                   "SetFileAttributesW <temp> 0x20", "MoveFileExW <temp> M:\\Album\\Album.m3u 0x0"}));
    // The name's attributes are asked for once, and not again before the move.
    EXPECT_EQ(fakeSystem().attributeQueries, Log{Playlist});
}

TEST_F(SavingOnWindows, FolderThatRefusesANewFileGetsTheChangedFileWrittenInPlace) {
    // The old text is longer than the new one, so after 7 bytes are written from the start,
    // SetEndOfFile cuts off the rest.
    existingFile("a much longer old text\r\n");
    fakeSystem().temporaryError = ERROR_ACCESS_DENIED;
    files.saveFile(Playlist, "a.mp3\r\n");
    EXPECT_EQ(fakeSystem().log, (Log{"CreateFileW M:\\Album\\Album.m3u OPEN_EXISTING", "GetFileSizeEx old",
                                     "CreateFileW <temp> CREATE_NEW", "SetFilePointerEx old 0 FILE_BEGIN",
                                     "WriteFile old 7", "SetEndOfFile old", "CloseHandle old"}));

    // After the reset there is no file at the name, and the folder still refuses a new file, so
    // the save fails.
    dorvane::testing::resetFakeSystem();
    fakeSystem().temporaryError = ERROR_ACCESS_DENIED;
    EXPECT_THROW(files.saveFile(Playlist, "a.mp3\r\n"), EFCreateError) << "a new file has no place to go";
}

// One way to make the fake refuse a save before anything is written.
struct Refusal {
    const char* label;
    std::function<void(FakeSystem&)> prepare;
    bool triesANewFile = false;  // refused only when the file beside cannot be made
};

void PrintTo(const Refusal& row, std::ostream* out) { *out << row.label; }

class SaveRefusalOnWindows : public SavingOnWindows, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SaveRefusalOnWindows, ThrowsNamingThePathAndMakesNothing) {
    // Old bytes that differ from the text saved below, so a save would be needed.
    fakeSystem().bytesAtName = "old\r\n";
    GetParam().prepare(fakeSystem());
    try {
        files.saveFile(Playlist, "new\r\n");
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.message(), std::string("Cannot create file ") + Playlist);
    }
    // Only the row marked triesANewFile may try a file beside; no row may write, set bits, move or
    // delete.
    for (const std::string& call : fakeSystem().log) {
        if (!GetParam().triesANewFile) {
            EXPECT_EQ(call.find("CREATE_NEW"), std::string::npos) << call;
        }
        for (const char* change : {"WriteFile", "SetFileAttributesW", "MoveFileExW", "DeleteFileW"})
            EXPECT_EQ(call.find(change), std::string::npos) << call;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefusalOnWindows,
    ::testing::Values(
        Refusal{"SymbolicLinkAtTheName",
                [](FakeSystem& f) { f.attributesAtName = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT; }},
        Refusal{"JunctionAtTheName",
                [](FakeSystem& f) { f.attributesAtName = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT; }},
        Refusal{"ReadOnlyFile",
                [](FakeSystem& f) { f.attributesAtName = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY; }},
        Refusal{"FolderAtTheName", [](FakeSystem& f) { f.attributesAtName = FILE_ATTRIBUTE_DIRECTORY; }},
        Refusal{"DeviceName", [](FakeSystem& f) { f.fullPathAnswer = "\\\\.\\CON"; }},
        Refusal{"MissingFolder", [](FakeSystem& f) { f.attributesError = ERROR_PATH_NOT_FOUND; }},
        Refusal{"FileHeldByAnother",
                [](FakeSystem& f) {
                    // The name holds an ordinary file, but its own open fails because another
                    // program holds it.
                    f.attributesAtName = FILE_ATTRIBUTE_ARCHIVE;
                    f.openError = ERROR_SHARING_VIOLATION;
                }},
        Refusal{"NoRoomForAnotherFile",
                [](FakeSystem& f) {
                    // The target can be opened, but the file beside cannot be made.
                    f.attributesAtName = FILE_ATTRIBUTE_ARCHIVE;
                    f.temporaryError = ERROR_DISK_FULL;
                },
                true}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.label); });

TEST_F(SavingOnWindows, DeviceNameIsRecognisedBeforeAnythingIsAskedOfIt) {
    // The full path the fake answers names a device, so the save is refused before any attribute
    // query or open.
    fakeSystem().fullPathAnswer = "\\\\.\\CON";
    EXPECT_THROW(files.saveFile("M:\\Album\\CON", "x"), EFCreateError);
    EXPECT_TRUE(fakeSystem().attributeQueries.empty());
    EXPECT_TRUE(fakeSystem().creates.empty());
}

// One call that fails from the first write on, and whether a file already sits at the name.
struct WriteFailure {
    const char* label;
    std::function<void(FakeSystem&)> breakCall;
    bool overExistingFile;
};

void PrintTo(const WriteFailure& row, std::ostream* out) { *out << row.label; }

class WriteFailureOnWindows : public SavingOnWindows, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(WriteFailureOnWindows, RaisesStreamWriteErrorRemovesTheNewFileAndMovesNothing) {
    if (GetParam().overExistingFile) existingFile("old\r\n");
    GetParam().breakCall(fakeSystem());
    try {
        files.saveFile(Playlist, "a.mp3\r\n");
        ADD_FAILURE() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.message(), "Stream write error");
    }
    const Log& log = fakeSystem().log;
    // The file beside is deleted exactly once in every row, whether its write, its close, its bits
    // or the move failed.
    EXPECT_EQ(std::count(log.begin(), log.end(), "DeleteFileW <temp>"), 1);
    const auto moves = std::count_if(log.begin(), log.end(), [](const std::string& call) {
        return call.rfind("MoveFileExW", 0) == 0;
    });
    // A move shows in the log only in the rows where the move itself is the call that fails.
    EXPECT_EQ(moves, fakeSystem().moveError != 0 ? 1 : 0);
    // The old file's handle is closed once when there was an old file, and not at all otherwise.
    EXPECT_EQ(std::count(log.begin(), log.end(), "CloseHandle old"), GetParam().overExistingFile ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailureOnWindows,
    ::testing::Values(
        WriteFailure{"WriteOverExisting", [](FakeSystem& f) { f.writeFails = true; }, true},
        WriteFailure{"WriteOfNew", [](FakeSystem& f) { f.writeFails = true; }, false},
        WriteFailure{"CloseOverExisting", [](FakeSystem& f) { f.temporaryCloseFails = true; }, true},
        WriteFailure{"CloseOfNew", [](FakeSystem& f) { f.temporaryCloseFails = true; }, false},
        WriteFailure{"AttributesOfNew", [](FakeSystem& f) { f.setAttributesFails = true; }, false},
        WriteFailure{"MoveOverExisting", [](FakeSystem& f) { f.moveError = ERROR_SHARING_VIOLATION; }, true},
        WriteFailure{"MoveOfNew", [](FakeSystem& f) { f.moveError = ERROR_ACCESS_DENIED; }, false}),
    [](const ::testing::TestParamInfo<WriteFailure>& row) { return std::string(row.param.label); });

TEST_F(SavingOnWindows, ShortWritesGoOnUntilEveryByteIsOut) {
    // Each WriteFile takes at most 5 bytes: 14 are asked for and 5 go out, then 9, then the last
    // 4, which fit under the limit.
    fakeSystem().writeLimit = 5;
    files.saveFile(Playlist, "a.mp3\r\nb.mp3\r\n");
    EXPECT_EQ(fakeSystem().writeRequests, (std::vector<DWORD>{14, 9, 4}));
}

// On the files of the system the tests run on (Wine's, or Windows').
class SavingRealFilesOnWindows : public ::testing::Test {
protected:
    dorvane::testing::TempTree tree;
};

TEST_F(SavingRealFilesOnWindows, ReplacedHiddenPlaylistStaysHidden) {
    tree.file("Album/Album.m3u", "old\r\n");
    const std::wstring host = tree.path("Album/Album.m3u").wstring();
    SetFileAttributesW(host.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    // SetFileAttributesW replaces the bits; where the file system drops the hidden one, the test
    // has nothing to check and is skipped.
    if ((GetFileAttributesW(host.c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0)
        GTEST_SKIP() << "this file system keeps no hidden mark on the file";
    const auto files = dorvane::testing::fileSystemOnTree(tree);
    files->saveFile("M:\\Album\\Album.m3u", "new\r\n");
    EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
    // The replaced file has the new text and keeps its hidden bit.
    EXPECT_NE(GetFileAttributesW(host.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(SavingRealFilesOnWindows, DeviceNamesAreRefusedAndNeverWrittenTo) {
    tree.folder("Album");
    const auto files = dorvane::testing::fileSystemOnTree(tree);
    for (const char* path : {"M:\\Album\\NUL", "M:\\Album\\CON", "M:\\Album\\COM1"})
        EXPECT_TRUE(dorvane::testing::saveIsRefused(*files, path));
    // The refused saves leave no file of any name in the folder.
    EXPECT_EQ(dorvane::testing::hostNamesIn(tree.path("Album")), std::set<std::string>{});
}

}  // namespace
}  // namespace dorvane::platform

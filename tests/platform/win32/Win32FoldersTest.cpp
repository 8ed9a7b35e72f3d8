/*
 * Checks that the Win32 layer keeps one current folder per drive where the system itself looks for
 * it, so that the system's own relative paths and SetCurrentDirectoryA agree with the layer. The
 * SystemFolders tests map two temporary trees to drives M and N and enter folders on both. The
 * SystemErrorCode cases make the fake refuse a change of folder, and expect the system's code, its
 * message and an unchanged folder. A last test gives the fake a current folder longer than
 * MAX_PATH.
 */
#include "platform/Errors.h"
#include "platform/win32/Win32FileSystem.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/win32/FakeSystemCalls.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Current folders as the Win32 layer keeps them: in the system, one per drive.
namespace dorvane::platform {
namespace {

using dorvane::testing::fakeCalls;
using dorvane::testing::fakeSystem;
using dorvane::testing::inOutErrorFrom;
using dorvane::testing::TempTree;

// Asks the system to resolve a path against its own current folders, and gives an empty string
// when the call fails.
std::string systemFullPath(const char* text) {
    char full[MAX_PATH] = {};
    return GetFullPathNameA(text, MAX_PATH, full, nullptr) != 0 ? full : "";
}

std::string systemCurrentFolder() {
    char folder[MAX_PATH] = {};
    return GetCurrentDirectoryA(MAX_PATH, folder) != 0 ? folder : "";
}

class SystemFolders : public ::testing::Test {
protected:
    // Each drive gets a folder below its root, so that entering one changes that drive's folder
    // away from its root.
    SystemFolders() {
        music.folder("a/b");
        films.folder("old");
    }

    TempTree music;
    TempTree films;
    // Declared after the trees, so it is destroyed before them.
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(SystemFolders, EveryDrivesFolderIsKnownToTheSystemItself) {
    const auto files =
        dorvane::testing::fileSystemWithDrives({{'M', music.root()}, {'N', films.root()}}, music.path("a/b"));
    files->enterFolder("N:\\old");
    EXPECT_EQ(systemFullPath("M:x"), "M:\\a\\b\\x") << "the folder the process started in counts for its drive";

    files->enterFolder("M:\\a");
    // N's folder, set by the first enterFolder, stays N's after the layer moves to drive M.
    EXPECT_EQ(systemFullPath("N:x"), "N:\\old\\x");
    ASSERT_TRUE(SetCurrentDirectoryA("N:"));
    EXPECT_EQ(systemCurrentFolder(), "N:\\old") << "the system's own SetCurrentDirectoryA finds N's folder";
}

TEST_F(SystemFolders, OnlyTheDriveLetterIsReportedInUpperCase) {
    const auto files = dorvane::testing::fileSystemWithDrives({{'M', music.root()}}, music.root());
    files->enterFolder("m:\\a");
    EXPECT_EQ(files->currentFolder(), "M:\\a");
    // The folders were made as a/b; entering them as A\B succeeds, and the case as typed is what
    // is reported.
    files->enterFolder("m:\\A\\B");
    EXPECT_EQ(files->currentFolder(), "M:\\A\\B") << "the names keep the case they were entered in";
}

struct CodeCase {
    const char* label;
    DWORD systemError;
    const char* message;
};

void PrintTo(const CodeCase& row, std::ostream* out) { *out << row.label; }

class SystemErrorCode : public ::testing::TestWithParam<CodeCase> {
protected:
    void SetUp() override { dorvane::testing::resetFakeSystem(); }
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_P(SystemErrorCode, ComesOutWithItsMessageAndTheFolderStays) {
    Win32FileSystem files(fakeCalls());
    const std::string before = files.currentFolder();
    fakeSystem().enterError = GetParam().systemError;
    const auto error = inOutErrorFrom([&] { files.enterFolder("C:\\windows"); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCode(), static_cast<int>(GetParam().systemError));
    EXPECT_EQ(error->message(), GetParam().message);
    EXPECT_EQ(files.currentFolder(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemErrorCode,
                         ::testing::Values(CodeCase{"AccessDenied", ERROR_ACCESS_DENIED, "File access denied"},
                                           CodeCase{"TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES,
                                                    "Too many open files"},
                                           CodeCase{"NotReady", ERROR_NOT_READY, "I/O error 21"},
                                           CodeCase{"BadNetworkPath", ERROR_BAD_NETPATH, "I/O error 53"},
                                           CodeCase{"DirectoryExpected", ERROR_DIRECTORY, "I/O error 267"}),
                         [](const ::testing::TestParamInfo<CodeCase>& row) { return std::string(row.param.label); });

TEST(SystemFolderText, ACurrentFolderLongerThanMaxPathIsReadWhole) {
    dorvane::testing::resetFakeSystem();
    // The folder is 3 + 300 + 1 + 100 = 404 characters long, beyond MAX_PATH (260), so a single
    // MAX_PATH buffer could not hold it.
    fakeSystem().currentFolder = "c:\\" + std::string(300, 'd') + "\\" + std::string(100, 'e');
    Win32FileSystem files(fakeCalls());
    std::string expected = fakeSystem().currentFolder;
    // Only the drive letter is raised, c to C; the rest is compared as the fake holds it.
    expected[0] = 'C';
    EXPECT_EQ(files.currentFolder(), expected);
}

}  // namespace
}  // namespace dorvane::platform

/*
 * Tests Win32FileSystem::createFile through the fake: the arguments of its one open, and the
 * refusal of reparse points and read-only files before any open. It also checks when the handle
 * closes and how write results follow WriteFile's counts. SetUp resets the fake's shared state
 * before each test.
 */
#include "platform/Errors.h"
#include "platform/win32/Win32FileSystem.h"
#include "tests/platform/win32/FakeSystemCalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

// File creation as the Win32 layer does it: one CreateFileA, WriteFile per write, CloseHandle.
namespace dorvane::platform {
namespace {

using dorvane::testing::fakeCalls;
using dorvane::testing::fakeSystem;

// Passes the bytes without a terminator and answers what write reports.
std::size_t writeText(OutputFile& file, const std::string& text) {
    return file.write(std::span<const char>(text.data(), text.size()));
}

class CreatingOnWindows : public ::testing::Test {
protected:
    void SetUp() override { dorvane::testing::resetFakeSystem(); }
    // Built before SetUp resets the fake, which still works because the fake reads its state only
    // when called.
    Win32FileSystem files{fakeCalls()};
};

TEST_F(CreatingOnWindows, OpensForReadingAndWritingSharedWithNoOneAlwaysAnewWithNormalAttributes) {
    files.createFile("M:\\Album\\Album.m3u");
    ASSERT_EQ(fakeSystem().creates.size(), 1u);
    const auto& call = fakeSystem().creates[0];
    EXPECT_EQ(call.path, "M:\\Album\\Album.m3u");
    EXPECT_EQ(call.access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
    // Share mode 0 keeps any other open out while the file is written.
    EXPECT_EQ(call.share, 0u);
    EXPECT_EQ(call.creation, static_cast<DWORD>(CREATE_ALWAYS));
    EXPECT_EQ(call.flags, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(call.security);
    EXPECT_FALSE(call.hint);
}

TEST_F(CreatingOnWindows, AReparsePointOrReadOnlyFileAtTheNameIsRefusedBeforeAnyOpen) {
    // Each set carries a reparse point or read-only flag, and each try queries the attributes
    // once, three queries in all.
    for (const DWORD existing : {DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
                                 DWORD{FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
                                 DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY}}) {
        fakeSystem().attributesAtName = existing;
        try {
            files.createFile("M:\\Album.m3u");
            ADD_FAILURE() << "created over attributes " << existing;
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.message(), "Cannot create file M:\\Album.m3u");
        }
    }
    EXPECT_TRUE(fakeSystem().creates.empty());
    EXPECT_EQ(fakeSystem().attributeQueries, std::vector<std::string>(3, "M:\\Album.m3u"));

    // Neither a reparse point nor read-only, so it is not refused.
    fakeSystem().attributesAtName = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN;
    EXPECT_NO_THROW(files.createFile("M:\\Album.m3u")) << "any other file there is the system's to judge";
}

TEST_F(CreatingOnWindows, TheHandleIsClosedOnceWhenTheFileGoesAwayAndNeverAfterAFailedOpen) {
    auto file = files.createFile("M:\\Album.m3u");
    writeText(*file, "a.mp3\r\n");
    EXPECT_EQ(fakeSystem().handlesClosed, 0);
    file.reset();
    EXPECT_EQ(fakeSystem().handlesClosed, 1);

    fakeSystem().createError = ERROR_SHARING_VIOLATION;
    EXPECT_THROW(files.createFile("M:\\Album.m3u"), EFCreateError);
    EXPECT_EQ(fakeSystem().handlesClosed, 1);
}

TEST_F(CreatingOnWindows, EachWriteIsOneWriteFileAndSaysHowMuchWentOut) {
    const auto file = files.createFile("M:\\Album.m3u");
    EXPECT_EQ(writeText(*file, "a.mp3\r\nb.mp3\r\n"), 14u);
    fakeSystem().writeLimit = 5;
    EXPECT_EQ(writeText(*file, "a.mp3\r\n"), 5u) << "a full disk writes less";
    fakeSystem().writeFails = true;
    EXPECT_EQ(writeText(*file, "a.mp3\r\n"), 0u);
    // The 7-byte request cut to 5 is not retried for the 2 bytes left, so each write is exactly
    // one WriteFile.
    EXPECT_EQ(fakeSystem().writeRequests, (std::vector<DWORD>{14, 7, 7}));
}

}  // namespace
}  // namespace dorvane::platform

/*
 * Checks that ConsoleText, built over a raw Win32 handle, reports a file, the NUL device and a
 * pipe as no console. It checks that write hands UTF-8 to a file byte for byte, and that failures
 * come back as false with errno set. The RAII Handle class closes whatever each test opens, and
 * createForWriting opens an already existing path for writing.
 */
#include "platform/win32/ConsoleText.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

// What the command line's output meets on Windows besides a console: files, pipes, NUL.
namespace dorvane::platform {
namespace {

// Sole owner of one HANDLE; copying is deleted so no two owners close the same handle twice.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // Skips both INVALID_HANDLE_VALUE and null, then marks the handle closed, so an early close()
    // followed by the destructor closes only once.
    void close() {
        if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

HANDLE createForWriting(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(ConsoleTextOnWindows, AFileGetsTheUtf8BytesThemselvesWithNoCarriageReturnAdded) {
    testing::TempTree tree;
    tree.file("log.txt");
    const std::wstring path = tree.path("log.txt").wstring();
    // Backslashes, multi-byte UTF-8 sequences and bare \n line ends, so any transcoding or
    // inserted \r would change the bytes.
    const std::string text = "M:\\Sn\xc3\xb6\\Sn\xc3\xb6.m3u\n\xe2\x98\x83 \xf0\x9f\x8e\xb5\n";
    {
        // The inner scope closes the handle before the file is read back.
        Handle file(createForWriting(path));
        ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
        const ConsoleText out(file.get());
        EXPECT_FALSE(out.isConsole());
        EXPECT_TRUE(out.write(text));
    }
    std::ifstream written(tree.path("log.txt"), std::ios::binary);
    // A byte-for-byte match proves that no \r was put before either \n.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), text);
}

// _isatty takes NUL for a terminal, which would draw the progress line into nothing.
TEST(ConsoleTextOnWindows, TheNulDeviceIsNoConsole) {
    Handle nul(createForWriting(L"NUL"));
    ASSERT_NE(nul.get(), INVALID_HANDLE_VALUE);
    const ConsoleText out(nul.get());
    EXPECT_FALSE(out.isConsole());
    EXPECT_TRUE(out.write("dropped\n"));
}

// The command line ends quietly with 141 only when a reader that left shows as EPIPE.
TEST(ConsoleTextOnWindows, APipeWhoseReaderLeftFailsWithEpipe) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    ASSERT_TRUE(::CreatePipe(&reading, &writing, nullptr, 0));
    Handle reader(reading);
    Handle writer(writing);
    const ConsoleText out(writer.get());
    EXPECT_FALSE(out.isConsole());
    ASSERT_TRUE(out.write("first line\n"));
    // Closing the only read end leaves the writer without a reader, so the next write must fail.
    reader.close();
    // Cleared first, so the EPIPE check proves that write set it.
    errno = 0;
    EXPECT_FALSE(out.write("second line\n"));
    EXPECT_EQ(errno, EPIPE);
}

TEST(ConsoleTextOnWindows, AMissingStreamFailsWithEbadf) {
    // A null handle stands for a stream that does not exist.
    const ConsoleText out(nullptr);
    errno = 0;
    EXPECT_FALSE(out.write("lost\n"));
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace dorvane::platform

// Watching through ReadDirectoryChangesW: a buffer the system could not fill is told as lost
// notices (through the call table). Real notices are tested by tests/e2e/windows_watch.sh.
#include "platform/win32/Win32FolderWatch.h"
#include "platform/WideText.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace dorvane::platform {
namespace {

using namespace std::chrono_literals;
using dorvane::testing::TempTree;

std::string windowsPath(const std::filesystem::path& path) { return utf8Text(path.wstring()); }

TEST(Win32FolderWatch, ABufferTheSystemCouldNotFillIsLostNotices) {
    TempTree tree;
    tree.folder("Music");
    SystemCalls calls = SystemCalls::real();
    calls.waitForSingleObject = [](HANDLE, DWORD) -> DWORD { return WAIT_OBJECT_0; };
    // Done, with nothing in the buffer: more changed than it holds.
    calls.getOverlappedResult = [](HANDLE, LPOVERLAPPED, LPDWORD bytes, BOOL) -> BOOL {
        *bytes = 0;
        return TRUE;
    };
    Win32FolderWatch watch(calls);
    watch.watchRoot(windowsPath(tree.path("Music")));
    EXPECT_TRUE(watch.wait(0ms).overflowed);
}

}  // namespace
}  // namespace dorvane::platform

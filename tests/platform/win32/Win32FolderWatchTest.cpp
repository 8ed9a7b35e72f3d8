// Watching through ReadDirectoryChangesW: real notices of changes made on a real tree, handed
// on for the folders watched only; a buffer the system could not fill is told as lost notices,
// and a network drive as one whose notices may not come (through the call table). The program
// itself is watched under Wine by tests/e2e/windows_watch*.sh.
#include "platform/win32/Win32FolderWatch.h"
#include "platform/WideText.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// Reads a folder's entries as a walk does. Wine watches a subfolder of a request on a subtree
// only once a program has opened it since the request began, as every walk after the watch
// starts does; a folder never read is never heard of there (Windows watches the whole subtree).
void listEntries(const std::filesystem::path& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder / L"*").wstring().c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
}

std::string describe(const FolderChange& change, const std::function<std::string(WatchId)>& folderName) {
    const char* kinds[] = {"appeared", "gone", "written"};
    return folderName(change.folder) + "/" + change.name + " " + kinds[static_cast<int>(change.kind)];
}

struct LiveNoticeRow {
    const char* name;
    std::function<void(const TempTree&)> change;
    std::vector<std::string> expected;  // what the notices must hold, in any order
    std::string never;                  // a name no notice may hold
};

TEST(Win32FolderWatch, ChangesOnARealTreeAreToldForTheFoldersWatchedOnly) {
    const std::vector<LiveNoticeRow> rows = {
        {"a track added", [](const TempTree& tree) { tree.file("Music/Artist/Album/b.mp3", "x"); },
         {"Album/b.mp3 appeared"}, ""},
        {"a track removed", [](const TempTree& tree) { std::filesystem::remove(tree.path("Music/Artist/Album/a.mp3")); },
         {"Album/a.mp3 gone"}, ""},
        {"a track renamed",
         [](const TempTree& tree) {
             std::filesystem::rename(tree.path("Music/Artist/Album/b.mp3"), tree.path("Music/Artist/Album/c.mp3"));
         },
         {"Album/b.mp3 gone", "Album/c.mp3 appeared"}, ""},
        {"a folder made in the folder given", [](const TempTree& tree) { tree.folder("Music/New Artist"); },
         {"Music/New Artist appeared"}, ""},
        {"a file below the levels watched",
         [](const TempTree& tree) {
             tree.folder("Music/Artist/Album/Deeper");
             listEntries(tree.path("Music/Artist/Album/Deeper"));
             tree.file("Music/Artist/Album/Deeper/d.mp3", "x");
             tree.file("Music/Artist/Album/e.mp3", "x");
         },
         {"Album/Deeper appeared", "Album/e.mp3 appeared"}, "d.mp3"},
    };
    TempTree tree;
    tree.file("Music/Artist/Album/a.mp3", "x");
    Win32FolderWatch watch;
    const WatchId root = watch.watchRoot(windowsPath(tree.path("Music")));
    std::map<WatchId, std::string> names{{root, "Music"}};
    for (const WatchedSubfolder& artist : watch.watchSubfolders(root, [](std::string_view) { return true; })) {
        names[artist.id] = artist.name;
        for (const WatchedSubfolder& album : watch.watchSubfolders(artist.id, [](std::string_view) { return true; }))
            names[album.id] = album.name;
    }
    ASSERT_EQ(names.size(), 3u);
    listEntries(tree.path("Music/Artist"));
    listEntries(tree.path("Music/Artist/Album"));
    const auto folderName = [&names](WatchId id) { return names.count(id) ? names[id] : "?" + std::to_string(id); };

    for (const LiveNoticeRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.change(tree);
        std::vector<std::string> told;
        const auto hasAll = [&] {
            return std::all_of(row.expected.begin(), row.expected.end(), [&](const std::string& one) {
                return std::find(told.begin(), told.end(), one) != told.end();
            });
        };
        // Notices come from a thread of the system's; what follows the expected ones within a
        // moment belongs to the same change.
        for (auto end = std::chrono::steady_clock::now() + 5s; !hasAll() && std::chrono::steady_clock::now() < end;)
            for (const FolderChange& change : watch.wait(200ms).changes) told.push_back(describe(change, folderName));
        for (const FolderChange& change : watch.wait(300ms).changes) told.push_back(describe(change, folderName));
        std::string all;
        for (const std::string& one : told) all += one + "; ";
        EXPECT_TRUE(hasAll()) << all;
        if (!row.never.empty()) {
            EXPECT_EQ(all.find(row.never), std::string::npos) << all;
        }
    }
}

struct DriveKindRow {
    const char* name;
    UINT driveType;
    bool noticesAllChanges;
};

TEST(Win32FolderWatch, OnANetworkDriveNoticesMayNotCome) {
    static UINT answer = DRIVE_FIXED;
    for (const DriveKindRow& row : {DriveKindRow{"a local disk", DRIVE_FIXED, true},
                                    DriveKindRow{"a mapped share", DRIVE_REMOTE, false},
                                    DriveKindRow{"a removable disk", DRIVE_REMOVABLE, true}}) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.folder("Music");
        SystemCalls calls = SystemCalls::real();
        answer = row.driveType;
        calls.getDriveType = [](LPCWSTR) -> UINT { return answer; };
        Win32FolderWatch watch(calls);
        const WatchId root = watch.watchRoot(windowsPath(tree.path("Music")));
        EXPECT_EQ(watch.noticesAllChanges(root), row.noticesAllChanges);
    }
}

}  // namespace
}  // namespace dorvane::platform

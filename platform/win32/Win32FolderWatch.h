#pragma once

#include "platform/FolderWatch.h"
#include "platform/win32/SystemCalls.h"

#include <map>
#include <string>
#include <vector>

namespace dorvane::platform {

// FolderWatch on ReadDirectoryChangesW: one request on the folder given with its subtree,
// its notices handed on only for the folders watched (the levels the command reads), which
// are known by their path below it. A buffer the system could not fill in time gives
// "overflowed". Calls go through SystemCalls, so a test can make the system lose notices.
class Win32FolderWatch : public FolderWatch {
public:
    explicit Win32FolderWatch(SystemCalls calls = SystemCalls::real());
    ~Win32FolderWatch() override;
    Win32FolderWatch(const Win32FolderWatch&) = delete;
    Win32FolderWatch& operator=(const Win32FolderWatch&) = delete;

    WatchId watchRoot(std::string_view path) override;
    std::vector<WatchedSubfolder> watchSubfolders(WatchId folder,
                                                  const std::function<bool(std::string_view)>& wanted) override;
    std::optional<WatchId> watchSubfolder(WatchId folder, std::string_view name) override;
    void unwatch(WatchId folder) override;
    bool noticesAllChanges(WatchId folder) override;
    FolderChanges wait(std::optional<std::chrono::milliseconds> timeout) override;
    // The system hands notices on from a thread of its own.
    std::chrono::milliseconds noticeLag() const override { return std::chrono::milliseconds(100); }
    std::size_t refusedWatches() const override { return 0; }
    std::string watchLimitSetting() const override { return "the number of folders watched"; }
    std::string noticeQueueSetting() const override { return "the notice buffer (64 KiB)"; }

private:
    bool request();
    std::string pathOf(WatchId folder) const;  // below the root, "" for the root, "\" between
    std::optional<WatchId> add(WatchId parent, const std::string& name);

    SystemCalls calls_;
    HANDLE folder_ = INVALID_HANDLE_VALUE;
    HANDLE event_ = nullptr;
    OVERLAPPED overlapped_{};
    bool pending_ = false;
    std::vector<DWORD> buffer_;
    std::string rootPath_;
    WatchId next_ = 1;
    std::map<WatchId, std::string> paths_;   // below the root, letter case as listed
    std::map<std::string, WatchId> byPath_;  // the same paths with ASCII letters folded
};

}  // namespace dorvane::platform

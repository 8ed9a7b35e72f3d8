#pragma once

#include "platform/FolderWatch.h"
#include "platform/posix/HeldFolders.h"
#include "platform/posix/SystemCalls.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace dorvane::platform {

// FolderWatch on inotify. Each watch is added by its one name with the folder above it, held
// by descriptor, as the working folder for that moment (a link not followed), so no path
// another user can re-point is looked up; a link, and the folders above, are opened by the
// walk's own HeldFolderWalk from the root's descriptor, which is held, so the watch follows a
// link exactly where the walk does. Calls go through SystemCalls, so a test can overflow the
// queue or refuse a watch.
class InotifyFolderWatch : public FolderWatch {
public:
    explicit InotifyFolderWatch(SystemCalls calls = SystemCalls::real());
    ~InotifyFolderWatch() override;
    InotifyFolderWatch(const InotifyFolderWatch&) = delete;
    InotifyFolderWatch& operator=(const InotifyFolderWatch&) = delete;

    WatchId watchRoot(std::string_view hostPath) override;
    std::vector<WatchedSubfolder> watchSubfolders(WatchId folder,
                                                  const std::function<bool(std::string_view)>& wanted) override;
    std::optional<WatchId> watchSubfolder(WatchId folder, std::string_view name) override;
    void unwatch(WatchId folder) override;
    bool noticesAllChanges(WatchId folder) override;
    FolderChanges wait(std::optional<std::chrono::milliseconds> timeout) override;
    std::size_t refusedWatches() const override { return refused_; }
    std::string watchLimitSetting() const override;
    std::string noticeQueueSetting() const override;

    // Whether a file system of this statfs type hears only this machine's changes.
    static bool isRemoteOrFuse(long fileSystemType);

private:
    class WorkingFolderAt;
    struct Watched {
        WatchId parent = -1;
        std::string name;  // below the parent; the root's host path for the root
    };

    // The folder opened name by name from the root; -1 with errno set when that failed.
    int openFolder(WatchId folder) const;
    // With the folder above as the working folder (WorkingFolderAt).
    std::optional<WatchId> addWatch(WorkingFolderAt& at, int parentFd, WatchId parent, std::string_view name, bool isLink);
    void readChanges(FolderChanges& into);

    SystemCalls calls_;
    int inotifyFd_ = -1;
    int rootFd_ = -1;
    WatchId root_ = -1;
    HeldFolderWalk walk_;
    std::size_t refused_ = 0;
    std::unordered_map<WatchId, Watched> watched_;
};

}  // namespace dorvane::platform

#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// One watched folder, as the system numbers it.
using WatchId = int;

enum class FolderChangeKind {
    Appeared,  // made, or moved or renamed into the folder
    Gone,      // removed, or moved or renamed out of it
    Written,   // a file closed after writing
};

// A change to one entry of a watched folder; an empty name is the watched folder itself.
struct FolderChange {
    WatchId folder = -1;
    std::string name;
    FolderChangeKind kind = FolderChangeKind::Appeared;
    bool isFolder = false;
};

struct FolderChanges {
    std::vector<FolderChange> changes;
    // Watches the system ended because their folder went away or its file system left.
    std::vector<WatchId> ended;
    // The system dropped notices: anything below any watch may have changed.
    bool overflowed = false;
};

struct WatchedSubfolder {
    WatchId id = -1;
    std::string name;
};

// Tells of changes to the entries of chosen folders: inotify on Linux. Folders are reached by
// name from the one given, each opened under the walk's rule for links (another user's link
// is not followed), so a name swapped meanwhile cannot point a watch elsewhere.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;

    // Watches the folder at the host path. Throws EInOutError when it cannot be opened.
    virtual WatchId watchRoot(std::string_view hostPath) = 0;
    // Watches each subfolder of a watched folder whose name `wanted` accepts; one that went
    // away meanwhile or that the system refused is left out (see refusedWatches).
    virtual std::vector<WatchedSubfolder> watchSubfolders(WatchId folder,
                                                          const std::function<bool(std::string_view)>& wanted) = 0;
    // The one subfolder of that name; nothing when it is gone, no folder, or refused.
    virtual std::optional<WatchId> watchSubfolder(WatchId folder, std::string_view name) = 0;
    virtual void unwatch(WatchId folder) = 0;

    // False where changes made elsewhere never send a notice: network and FUSE file systems.
    virtual bool noticesAllChanges(WatchId folder) = 0;

    // Waits until notices come or the time is up (for ever without one) and answers them.
    virtual FolderChanges wait(std::optional<std::chrono::milliseconds> timeout) = 0;

    // How long after a change its notice may still come: nothing where the system queues it
    // before the call that made the change returns (inotify).
    virtual std::chrono::milliseconds noticeLag() const { return std::chrono::milliseconds(0); }

    // Watches the system refused for want of room, since the start.
    virtual std::size_t refusedWatches() const = 0;
    // What raises the system's limits, for the user to read: the setting and its value now.
    virtual std::string watchLimitSetting() const = 0;
    virtual std::string noticeQueueSetting() const = 0;
};

// This system's way of watching (one implementation per system).
std::unique_ptr<FolderWatch> createFolderWatch();

// Tells the service manager the program is ready, or what it is doing; nothing without one.
void notifyServiceManager(std::string_view state);

}  // namespace dorvane::platform

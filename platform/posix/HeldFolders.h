#pragma once

#include "platform/posix/Descriptor.h"
#include "platform/posix/HostFileSave.h"
#include "platform/posix/SystemCalls.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace dorvane::platform {

// A folder the file system holds open by descriptor (O_PATH), and what its last listing showed.
struct HeldFolder {
    explicit HeldFolder(Descriptor held) : folder(std::move(held)) {}
    int fd() const { return folder.get(); }

    Descriptor folder;
    FolderNotes notes;
    // Not read since it was opened: a network file system may answer a handle read again from
    // what it kept of it, so only the first listing reads through the held descriptor.
    bool unread = true;
};

// The folders from a drive's root down to one folder, each opened relative to the one above
// it, so that no name another user changes later can move the chain elsewhere.
class HeldFolderChain {
public:
    bool empty() const { return levels_.empty(); }
    std::size_t size() const { return levels_.size(); }
    HeldFolder& level(std::size_t index) { return levels_[index]; }
    HeldFolder& last() { return levels_.back(); }
    void push(Descriptor folder) { levels_.emplace_back(std::move(folder)); }
    // Closes every level from `count` on.
    void keepFirst(std::size_t count) { levels_.erase(levels_.begin() + static_cast<std::ptrdiff_t>(std::min(count, levels_.size())), levels_.end()); }

private:
    std::vector<HeldFolder> levels_;
};

// The one rule for links: followed only when the trusted owner or root made it, it has no
// second name, and the folder holding it is root's or the link owner's.
bool mayFollowLink(const struct stat& link, const struct stat& holder, uid_t trustedOwner);

// What a walk's last folder is opened for.
enum class WalkedFolderUse { Lookups, Reading };

// The way a walk went, for a reader of its answer.
struct FolderWalkTrail {
    std::vector<std::string> names;  // the folders entered from the start, links resolved
    std::string refusedLink;         // from the start, the link the rule refused; "" for none

    // The names as a host path from the start ("/" for none).
    std::string path() const;
};

// Opens folders name by name below a start folder, in one loop over the names still to walk
// with one link counter; a link is followed only by mayFollowLink, an absolute one from the
// host's "/". Answers a descriptor, or -1 with errno (ENOTDIR for a link refused).
class HeldFolderWalk {
public:
    HeldFolderWalk(const SystemCalls& calls, uid_t trustedOwner) : calls_(&calls), trustedOwner_(trustedOwner) {}

    // `path`: names split by "/", "." and ".." as the host takes them; "" opens startFd's
    // folder again. The last folder is opened for reading where `lastUse` asks and it may be read.
    int open(int startFd, std::string_view path, WalkedFolderUse lastUse, FolderWalkTrail* trail = nullptr) const;

private:
    const SystemCalls* calls_;
    uid_t trustedOwner_;
};

}  // namespace dorvane::platform

#include "platform/posix/HeldFolders.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>

namespace dorvane::platform {
namespace {

// As many links as the host itself follows in one path.
constexpr int LinkDepthLimit = 40;
constexpr int HeldFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// The folder a move goes to is opened for reading too, so that its listing needs no open of its own.
constexpr int ReadFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// "..", and the host's "/", are no link of anyone's.
constexpr int PlainFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

}  // namespace

std::string FolderWalkTrail::path() const {
    std::string joined;
    for (const std::string& name : names) joined.append("/").append(name);
    return joined.empty() ? std::string("/") : joined;
}

bool mayFollowLink(const struct stat& link, const struct stat& holder, uid_t trustedOwner) {
    // A second name means someone may have hard-linked the link where the system lets anyone
    // (protected_hardlinks off); a folder of another user than root and the link's owner is a
    // step from a user's hands into trusted ones.
    const bool trustedMaker = link.st_uid == trustedOwner || link.st_uid == 0;
    return S_ISLNK(link.st_mode) && trustedMaker && link.st_nlink == 1 &&
           (holder.st_uid == 0 || holder.st_uid == link.st_uid);
}

int HeldFolderWalk::open(int startFd, std::string_view path, WalkedFolderUse lastUse, FolderWalkTrail* trail) const {
    const SystemCalls& calls = *calls_;
    FolderWalkTrail ownTrail;
    FolderWalkTrail& way = trail != nullptr ? *trail : ownTrail;
    way.names.clear();
    way.refusedLink.clear();

    Descriptor at(-1, calls);  // the folder reached so far, once the walk has left startFd
    const auto here = [&] { return at.get() >= 0 ? at.get() : startFd; };
    const auto fromHostRoot = [&] {
        at.reset(retryInterrupted([&] { return calls.openat(AT_FDCWD, "/", PlainFolderFlags, 0); }));
        way.names.clear();
        return at.get() >= 0;
    };

    std::string todo(path);
    if (todo.starts_with('/') && !fromHostRoot()) return -1;
    std::size_t from = 0;
    int links = 0;
    for (;;) {
        from = std::min(todo.find_first_not_of('/', from), todo.size());
        if (from == todo.size()) break;
        const std::size_t end = std::min(todo.find('/', from), todo.size());
        const std::string name = todo.substr(from, end - from);
        from = end;
        if (name == ".") continue;
        if (name == "..") {
            at.reset(retryInterrupted([&] { return calls.openat(here(), "..", PlainFolderFlags, 0); }));
            if (at.get() < 0) return -1;
            if (!way.names.empty()) way.names.pop_back();
            continue;
        }

        // A folder this user may enter but not read is still entered; its listing then fails.
        const bool forReading = lastUse == WalkedFolderUse::Reading && todo.find_first_not_of('/', from) == std::string::npos;
        int next = -1;
        if (forReading) next = retryInterrupted([&] { return calls.openat(here(), name.c_str(), ReadFolderFlags, 0); });
        if (!forReading || (next < 0 && errno == EACCES))
            next = retryInterrupted([&] { return calls.openat(here(), name.c_str(), HeldFolderFlags, 0); });
        if (next >= 0) {
            at.reset(next);
            way.names.push_back(name);
            continue;
        }
        if (errno != ENOTDIR) return -1;

        // A link, or no folder at all. The link itself is held while its owner is asked and it
        // is read, so that another one put at the name meanwhile is never the one followed.
        const Descriptor link(
            retryInterrupted([&] { return calls.openat(here(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0); }), calls);
        struct stat status {};
        struct stat holder {};
        if (link.get() < 0 || calls.fstat(link.get(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            errno = ENOTDIR;
            return -1;
        }
        if (calls.fstat(here(), &holder) != 0) return -1;
        if (!mayFollowLink(status, holder, trustedOwner_)) {
            way.refusedLink = (way.names.empty() ? std::string() : way.path()).append("/").append(name);
            errno = ENOTDIR;
            return -1;
        }
        if (++links > LinkDepthLimit) {
            errno = ELOOP;
            return -1;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = calls.readlinkat(link.get(), "", target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            errno = ENOTDIR;
            return -1;
        }
        target.resize(static_cast<std::size_t>(length));
        // The link's names are walked before the rest, from the folder holding the link.
        todo = target + todo.substr(from);
        from = 0;
        if (target.front() == '/' && !fromHostRoot()) return -1;
    }
    if (at.get() < 0) at.reset(retryInterrupted([&] { return calls.openat(startFd, ".", PlainFolderFlags, 0); }));
    return at.release();
}

}  // namespace dorvane::platform

#include "platform/posix/InotifyFolderWatch.h"

#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/posix/Descriptor.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace dorvane::platform {
namespace {

// What changes a playlist: entries made, removed or renamed, and files written (a playlist
// a user rewrote), once each as it is closed rather than at every write of a track being
// copied; a save only reads a playlist that holds its bytes, which sends nothing. The folder
// itself going away ends its watch.
constexpr uint32_t FolderNotices = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// Types statfs gives where another machine's changes send no notice here.
constexpr std::array<long, 10> RemoteTypes = {
    NFS_SUPER_MAGIC, SMB_SUPER_MAGIC, static_cast<long>(0xFF534D42) /* CIFS */,
    static_cast<long>(0xFE534D42) /* SMB2 */, 0x65735546 /* FUSE */, CODA_SUPER_MAGIC, AFS_SUPER_MAGIC,
    V9FS_MAGIC, CEPH_SUPER_MAGIC, 0x6B414653 /* kAFS */};

std::string settingValue(const char* file) {
    std::ifstream in(file);
    std::string value;
    if (!(in >> value)) return {};
    return value;
}

}  // namespace

InotifyFolderWatch::InotifyFolderWatch(SystemCalls calls) : calls_(calls), walk_(calls_, ::geteuid()) {
    inotifyFd_ = calls_.inotifyInit(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ < 0) {
        const int error = errno;
        throw withSystemCause(EInOutError(error_code::TooManyOpenFiles), "inotify", systemErrorText(error));
    }
}

// inotify_add_watch takes a path, looked up from the working folder when relative: a watch is
// added with the folder above as the working folder for a moment, by the one name below it.
// Put back before anything else runs on the thread; watches set up beside the walk are set
// up on a BesideThread, whose working folder is its own, so the walk's never moves.
class InotifyFolderWatch::WorkingFolderAt {
public:
    WorkingFolderAt(const SystemCalls& calls, int folderFd) : calls_(calls) {
        saved_ = calls_.openat(AT_FDCWD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
        entered_ = saved_ >= 0 && calls_.fchdir(folderFd) == 0;
    }
    ~WorkingFolderAt() {
        if (entered_) calls_.fchdir(saved_);
        if (saved_ >= 0) calls_.close(saved_);
    }
    bool entered() const { return entered_; }
    // Moves on to another folder; once that fails, nothing more is looked up from here.
    bool moveTo(int folderFd) {
        entered_ = entered_ && calls_.fchdir(folderFd) == 0;
        return entered_;
    }
    WorkingFolderAt(const WorkingFolderAt&) = delete;
    WorkingFolderAt& operator=(const WorkingFolderAt&) = delete;

private:
    const SystemCalls& calls_;
    int saved_ = -1;
    bool entered_ = false;
};

InotifyFolderWatch::~InotifyFolderWatch() {
    if (rootFd_ >= 0) calls_.close(rootFd_);
    if (inotifyFd_ >= 0) calls_.close(inotifyFd_);
}

bool InotifyFolderWatch::isRemoteOrFuse(long fileSystemType) {
    for (const long type : RemoteTypes)
        if (static_cast<uint32_t>(type) == static_cast<uint32_t>(fileSystemType)) return true;
    return false;
}

WatchId InotifyFolderWatch::watchRoot(std::string_view hostPath) {
    const std::string path(hostPath);
    // Name by name from the host's "/", as the folder given on the command line is opened.
    FolderWalkTrail trail;
    const int fd = walk_.open(AT_FDCWD, path, WalkedFolderUse::Reading, &trail);
    if (fd < 0) {
        const int error = errno;
        if (!trail.refusedLink.empty())
            throw withSystemCause(EInOutError(error_code::PathNotFound), trail.refusedLink,
                                  "a symbolic link this user or root did not make, or in another user's folder: not followed");
        throw withSystemCause(EInOutError(error_code::PathNotFound), path, systemErrorText(error));
    }
    int watch = -1;
    {
        const WorkingFolderAt at(calls_, fd);
        watch = at.entered() ? calls_.inotifyAddWatch(inotifyFd_, ".", FolderNotices) : -1;
    }
    if (watch < 0) {
        const int error = errno;
        calls_.close(fd);
        if (error == ENOSPC) ++refused_;
        throw withSystemCause(EInOutError(error_code::AccessDenied), path, systemErrorText(error));
    }
    if (rootFd_ >= 0) calls_.close(rootFd_);
    rootFd_ = fd;
    root_ = watch;
    watched_[watch] = Watched{-1, path};
    return watch;
}

int InotifyFolderWatch::openFolder(WatchId folder) const {
    if (folder == root_) return retryInterrupted([&] { return calls_.openat(rootFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    std::vector<const std::string*> names;
    for (WatchId at = folder; at != root_;) {
        const auto found = watched_.find(at);
        if (found == watched_.end()) {
            errno = ENOENT;
            return -1;
        }
        names.push_back(&found->second.name);
        at = found->second.parent;
    }
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) path.append(path.empty() ? "" : "/").append(**name);
    return walk_.open(rootFd_, path, WalkedFolderUse::Reading);
}

std::optional<WatchId> InotifyFolderWatch::addWatch(WorkingFolderAt& at, int parentFd, WatchId parent,
                                                    std::string_view name, bool isLink) {
    if (!at.entered()) return std::nullopt;
    const std::string nameText(name);
    int watch = -1;
    if (isLink) {
        // Followed only where the walk follows it; the folder it reached is the one watched.
        const Descriptor target(walk_.open(parentFd, nameText, WalkedFolderUse::Lookups), calls_);
        if (target.get() < 0 || !at.moveTo(target.get())) return std::nullopt;
        watch = calls_.inotifyAddWatch(inotifyFd_, ".", FolderNotices);
        const int error = errno;
        at.moveTo(parentFd);
        errno = error;
    } else {
        // One name, nothing above it looked up, and a link put there meanwhile not followed.
        watch = calls_.inotifyAddWatch(inotifyFd_, nameText.c_str(), FolderNotices | IN_DONT_FOLLOW);
    }
    if (watch < 0) {
        if (errno == ENOSPC) ++refused_;
        return std::nullopt;
    }
    // The same folder reached twice (a link to it) keeps the one watch, under its first name.
    watched_.try_emplace(watch, Watched{parent, nameText});
    return watch;
}

std::vector<WatchedSubfolder> InotifyFolderWatch::watchSubfolders(WatchId folder,
                                                                  const std::function<bool(std::string_view)>& wanted) {
    std::vector<WatchedSubfolder> subfolders;
    Descriptor fd(openFolder(folder), calls_);
    if (fd.get() < 0) return subfolders;
    WorkingFolderAt inFolder(calls_, fd.get());
    if (!inFolder.entered()) return subfolders;
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t length = retryInterrupted([&] { return calls_.getdents(fd.get(), buffer, sizeof buffer); });
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status {};
                if (calls_.fstatat(fd.get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
                type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
            }
            if ((type != DT_DIR && type != DT_LNK) || !wanted(name)) continue;
            if (const std::optional<WatchId> watch = addWatch(inFolder, fd.get(), folder, name, type == DT_LNK))
                subfolders.push_back({*watch, std::string(name)});
        }
    }
    return subfolders;
}

std::optional<WatchId> InotifyFolderWatch::watchSubfolder(WatchId folder, std::string_view name) {
    Descriptor fd(openFolder(folder), calls_);
    if (fd.get() < 0) return std::nullopt;
    const std::string nameText(name);
    struct stat status {};
    if (calls_.fstatat(fd.get(), nameText.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode)) return std::nullopt;
    WorkingFolderAt inFolder(calls_, fd.get());
    return addWatch(inFolder, fd.get(), folder, name, S_ISLNK(status.st_mode));
}

void InotifyFolderWatch::unwatch(WatchId folder) {
    if (watched_.erase(folder) == 0) return;
    calls_.inotifyRemoveWatch(inotifyFd_, folder);
}

bool InotifyFolderWatch::noticesAllChanges(WatchId folder) {
    Descriptor fd(openFolder(folder), calls_);
    if (fd.get() < 0) return true;
    struct statfs status {};
    if (calls_.fstatfs(fd.get(), &status) != 0) return true;
    return !isRemoteOrFuse(static_cast<long>(status.f_type));
}

void InotifyFolderWatch::readChanges(FolderChanges& into) {
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        const ssize_t length = retryInterrupted([&] { return calls_.read(inotifyFd_, buffer, sizeof buffer); });
        if (length <= 0) return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                into.overflowed = true;
                continue;
            }
            if ((event->mask & IN_IGNORED) != 0) {
                if (watched_.erase(event->wd) > 0) into.ended.push_back(event->wd);
                continue;
            }
            if (watched_.find(event->wd) == watched_.end()) continue;
            FolderChange change;
            change.folder = event->wd;
            change.isFolder = (event->mask & IN_ISDIR) != 0;
            if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) {
                change.kind = FolderChangeKind::Gone;
                change.isFolder = true;
            } else {
                change.name = event->len > 0 ? std::string(event->name) : std::string();
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) change.kind = FolderChangeKind::Appeared;
                else if ((event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) change.kind = FolderChangeKind::Gone;
                else change.kind = FolderChangeKind::Written;
            }
            into.changes.push_back(std::move(change));
        }
    }
}

FolderChanges InotifyFolderWatch::wait(std::optional<std::chrono::milliseconds> timeout) {
    FolderChanges changes;
    pollfd waiting{inotifyFd_, POLLIN, 0};
    const int milliseconds = timeout ? static_cast<int>(std::min<long long>(timeout->count(), INT_MAX)) : -1;
    const int ready = calls_.poll(&waiting, 1, milliseconds < 0 && timeout ? 0 : milliseconds);
    if (ready > 0) readChanges(changes);
    return changes;
}

std::string InotifyFolderWatch::watchLimitSetting() const {
    const std::string value = settingValue("/proc/sys/fs/inotify/max_user_watches");
    return "fs.inotify.max_user_watches" + (value.empty() ? std::string() : " (now " + value + ")");
}

std::string InotifyFolderWatch::noticeQueueSetting() const {
    const std::string value = settingValue("/proc/sys/fs/inotify/max_queued_events");
    return "fs.inotify.max_queued_events" + (value.empty() ? std::string() : " (now " + value + ")");
}

std::unique_ptr<FolderWatch> createFolderWatch() { return std::make_unique<InotifyFolderWatch>(); }

}  // namespace dorvane::platform

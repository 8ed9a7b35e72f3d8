#include "platform/posix/HostFileSave.h"

#include "base/AsciiText.h"
#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/TemporaryName.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/StopSignals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <vector>
#include <span>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace dorvane::platform {
namespace {

constexpr std::size_t CompareChunk = 64 * 1024;
constexpr std::size_t SmallFile = 4 * 1024;
// A save holds its temporary for as long as one playlist takes to write, seconds at most even
// on a slow share; one this old belongs to a run that was killed or crashed.
constexpr time_t LeftTemporaryAge = 10 * 60;
#ifdef FALLOC_FL_KEEP_SIZE
constexpr int ReserveOnly = FALLOC_FL_KEEP_SIZE;
#else
constexpr int ReserveOnly = 0;
#endif
constexpr const char* AccessListName = "system.posix_acl_access";
constexpr std::uint16_t AccessListGroupTag = 0x04;  // ACL_GROUP_OBJ in the on-disk form

bool isPermissionRefusal(int error) { return error == EACCES || error == EPERM; }

bool endsWithPlaylistSuffix(std::string_view name) { return ascii::endsWithIgnoringCase(name, ".m3u"); }

bool writeAll(const SystemCalls& calls, int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = retryInterrupted([&] {
            return calls.pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        });
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Whether the open file holds exactly the bytes, which are as long as the file was by its name
// a moment before. The last read asks for a byte more, so that a longer file put at the name
// meanwhile is not taken for the one that was seen.
bool holdsExactly(const SystemCalls& calls, int fd, std::string_view bytes) {
    // Most playlists fit a buffer on the stack; only a larger one needs one of its own.
    std::array<char, SmallFile> small;
    std::string large;
    std::span<char> chunk(small);
    if (bytes.size() >= small.size()) {
        large.resize(std::min(bytes.size() + 1, CompareChunk));
        chunk = std::span<char>(large);
    }
    std::size_t done = 0;
    for (;;) {
        const std::size_t wanted = std::min(chunk.size(), bytes.size() - done + 1);
        const ssize_t got =
            retryInterrupted([&] { return calls.pread(fd, chunk.data(), wanted, static_cast<off_t>(done)); });
        if (got < 0) return false;
        const auto length = static_cast<std::size_t>(got);
        if (length == 0) return done == bytes.size();
        if (length > bytes.size() - done || std::memcmp(chunk.data(), bytes.data() + done, length) != 0) return false;
        done += length;
        // A plain file reads short only at its end.
        if (done == bytes.size() && length < wanted) return true;
    }
}

// Shuts out other programs the ways they shut each other out: flock, and the record locks of
// fcntl and lockf, which databases and office programs take and flock never sees.
bool lockAgainstOthers(const SystemCalls& calls, int fd) {
    if (calls.flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    return calls.setRecordLock(fd, &wholeFile) == 0;
}

// The owning group's bits as an access ACL (the xattr's own form) gives them; -1 for none.
int groupBitsOfAccessList(std::string_view list) {
    constexpr std::size_t Header = 4;
    constexpr std::size_t Entry = 8;
    for (std::size_t at = Header; at + Entry <= list.size(); at += Entry) {
        std::uint16_t tag = 0;
        std::uint16_t permissions = 0;
        std::memcpy(&tag, list.data() + at, sizeof tag);
        std::memcpy(&permissions, list.data() + at + 2, sizeof permissions);
        if (tag == AccessListGroupTag) return permissions & 07;
    }
    return -1;
}

// A file this save made in the folder and that is not a playlist yet: removed again unless it
// was put in place, also when a stop signal ends the program meanwhile. Only the file it made
// is removed, known by device and inode: the name may hold another run's file by then.
class MadeFile {
public:
    MadeFile(const SystemCalls& calls, int folderFd) : calls_(calls), folderFd_(folderFd) {}
    ~MadeFile() { discard(); }
    MadeFile(const MadeFile&) = delete;
    MadeFile& operator=(const MadeFile&) = delete;

    // Makes the file at the name; false with errno set when it cannot.
    bool create(const std::string& name, mode_t mode) {
        const StopSignalsHeld held;
        fd_ = retryInterrupted([&] {
            return calls_.openat(folderFd_, name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        });
        if (fd_ < 0) return false;
        name_ = name;
        if (calls_.fstat(fd_, &made_) != 0) {
            // Without its identity it could not be told from another file later: removed now.
            const int error = errno;
            calls_.close(std::exchange(fd_, -1));
            calls_.unlinkat(folderFd_, name_.c_str(), 0);
            name_.clear();
            errno = error;
            return false;
        }
        holdSaveInProgress(folderFd_, name_, made_.st_dev, made_.st_ino);
        return true;
    }

    int fd() const { return fd_; }
    const char* name() const { return name_.c_str(); }
    // Writes the bytes and has them on the disk before the file is closed.
    bool writeDurably(std::string_view bytes) {
        return writeAll(calls_, fd_, bytes) && retryInterrupted([&] { return calls_.fsync(fd_); }) == 0 &&
               (calls_.close(std::exchange(fd_, -1)) == 0 || errno == EINTR);
    }

    // The playlist's name holds the file as well now: the hidden name goes, without asking
    // first what it holds. Only a file someone put at it since could go with it, and whoever
    // could put one there could remove it as well.
    void linkedToItsName() {
        if (fd_ >= 0) calls_.close(std::exchange(fd_, -1));
        calls_.unlinkat(folderFd_, name_.c_str(), 0);
    }

    // The file now is the playlist.
    void kept() {
        releaseSaveInProgress();
        name_.clear();
    }
    void discard() {
        if (fd_ >= 0) calls_.close(std::exchange(fd_, -1));
        if (name_.empty()) return;
        struct stat atName {};
        if (calls_.fstatat(folderFd_, name_.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
            atName.st_dev == made_.st_dev && atName.st_ino == made_.st_ino)
            calls_.unlinkat(folderFd_, name_.c_str(), 0);
        releaseSaveInProgress();
        name_.clear();
    }

private:
    const SystemCalls& calls_;
    int folderFd_;
    std::string name_;
    struct stat made_ {};
    int fd_ = -1;
};

bool isUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP; }

enum class Outcome { Saved, NameChangedMeanwhile };

// What stands at the name when it is no file a save may replace.
std::string refusedKind(mode_t mode) {
    if (S_ISDIR(mode)) return systemErrorText(EISDIR);
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

class HostFileSave {
public:
    HostFileSave(const SystemCalls& calls, int folderFd, const std::string& name, std::string_view bytes,
                 const SavedFileNames& names, FolderNotes* notes, FileSystemNotes* fileSystems)
        : calls_(calls), folderFd_(folderFd), name_(name), bytes_(bytes), shownPath_(names.shownPath),
          hostPath_(names.hostPath), notes_(notes != nullptr ? notes : &ownNotes_), fileSystems_(fileSystems) {}

    void run() {
        // The listing just before tells whether the playlist is new: then one call makes it.
        bool tryNewFirst = notes_->showedNo(name_);
        for (int attempt = 0; attempt < SaveAttempts; ++attempt, tryNewFirst = false) {
            if (tryNewFirst) {
                if (saveAsNewFile() == Outcome::Saved) return;
                continue;
            }
            struct stat atName {};
            if (calls_.fstatat(folderFd_, name_.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT) refuse(systemErrorText(errno));
                if (saveAsNewFile() == Outcome::Saved) return;
            } else if (saveOverExisting(atName) == Outcome::Saved) {
                return;
            }
        }
        refuse("it changed while it was saved");
    }

private:
    [[noreturn]] void refuse(std::string reason) const {
        throw withSystemCause(EFCreateError(shownPath_), std::string(hostPath_), std::move(reason));
    }
    // Takes errno at once, before any clean-up call can change it.
    [[noreturn]] void writeFailed() const {
        const int error = errno != 0 ? errno : EIO;
        throw withSystemCause(EWriteError(), std::string(hostPath_), systemErrorText(error));
    }

    Outcome saveOverExisting(const struct stat& atName) {
        // Only a plain file is ever opened: opening a terminal or a tape acts on the device, and
        // opening a FIFO releases the reader waiting at its other end.
        if (!S_ISREG(atName.st_mode)) refuse(refusedKind(atName.st_mode));
        if ((atName.st_mode & 0222) == 0) refuse("a read-only file");
        if (atName.st_size == static_cast<off_t>(bytes_.size())) {
            const Reading reading = readAgainstBytes();
            if (reading == Reading::Same) return Outcome::Saved;
            if (reading == Reading::Gone) return Outcome::NameChangedMeanwhile;
        }
        const int fd = retryInterrupted([&] {
            return calls_.openat(folderFd_, name_.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
        });
        if (fd < 0 && errno == ENOENT) return Outcome::NameChangedMeanwhile;
        if (fd < 0) refuse(systemErrorText(errno));
        Descriptor old(fd, calls_);

        struct stat status {};
        if (calls_.fstat(fd, &status) != 0) refuse(systemErrorText(errno));
        if (!S_ISREG(status.st_mode)) refuse(refusedKind(status.st_mode));
        if (status.st_ino != atName.st_ino || status.st_dev != atName.st_dev) return Outcome::NameChangedMeanwhile;
        if (!lockAgainstOthers(calls_, fd)) refuse("another program holds it locked");
        // The lock is given up with the file; only what was written needs a checked close.
        replace(old, status);
        return Outcome::Saved;
    }

    enum class Reading { Same, Differs, Gone };

    // A file of the new text's length is read before anything else: one that holds the bytes
    // already is left as it is, never opened for writing (which a watch hears as a write) nor
    // locked, so that a program holding it is no reason to fail. Any other answer, a refusal
    // to open it included, is for the opening for writing to give.
    Reading readAgainstBytes() {
        // The name showed an empty file: that is the empty text.
        if (bytes_.empty()) return Reading::Same;
        const int fd = retryInterrupted([&] {
            return calls_.openat(folderFd_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
        });
        if (fd < 0) return errno == ENOENT ? Reading::Gone : Reading::Differs;
        const Descriptor file(fd, calls_);
        return holdsExactly(calls_, fd, bytes_) ? Reading::Same : Reading::Differs;
    }

    void replace(Descriptor& old, const struct stat& status) {
        if (folderIsAppendOnly()) {
            // A temporary there could neither take the old one's place nor be removed again.
            writeInPlace(old, status);
            return;
        }
        MadeFile temporary(calls_, folderFd_);
        if (!makeTemporary(temporary, 0600)) {
            if (!isPermissionRefusal(errno)) refuse(systemErrorText(errno));
            writeInPlace(old, status);
            return;
        }
        clearLeftTemporaries();
        takeOverMetadata(old.get(), temporary.fd(), status);
        // On the disk before the rename: a power cut after it must find the new bytes, not none.
        if (!temporary.writeDurably(bytes_)) writeFailed();
        if (calls_.renameat(folderFd_, temporary.name(), folderFd_, name_.c_str()) != 0) writeFailed();
        temporary.kept();
    }

    // A hidden name of its own beside the playlist; false with errno set when none can be made.
    bool makeTemporary(MadeFile& temporary, mode_t mode) {
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            if (temporary.create(temporaryFileName(), mode)) return true;
            if (errno != EEXIST) return false;
        }
        return false;
    }

    // An append-only folder (chattr +a) takes new names but lets none go again. The one statx
    // that tells also gives the device of the folder's file system.
    bool folderIsAppendOnly() {
        if (notes_->appendOnly != FolderNotes::Unknown) return notes_->appendOnly == FolderNotes::Yes;
        struct statx status {};
        const bool told = calls_.statx(folderFd_, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, 0, &status) == 0;
        const bool appendOnly =
            told && (status.stx_attributes_mask & STATX_ATTR_APPEND) != 0 && (status.stx_attributes & STATX_ATTR_APPEND) != 0;
        notes_->appendOnly = appendOnly ? FolderNotes::Yes : FolderNotes::No;
        if (told) notes_->device = makedev(status.stx_dev_major, status.stx_dev_minor);
        return appendOnly;
    }

    // Whether a save into another folder on the same file system found RENAME_NOREPLACE refused.
    bool noReplaceRefusedBefore() const {
        if (fileSystems_ == nullptr || !notes_->device) return false;
        const std::vector<dev_t>& refused = fileSystems_->withoutNoReplace;
        return std::find(refused.begin(), refused.end(), *notes_->device) != refused.end();
    }

    void noteNoReplaceRefused() {
        if (fileSystems_ != nullptr && notes_->device && !noReplaceRefusedBefore())
            fileSystems_->withoutNoReplace.push_back(*notes_->device);
    }

    // The new file gets the old one's owner where this user may give it, else stays this
    // user's; its group, rights, ACL and user attributes are the old file's, and never wider:
    // where the group or the ACL cannot be carried over, the group bits are narrowed instead.
    void takeOverMetadata(int oldFd, int newFd, const struct stat& status) {
        bool groupKept = calls_.fchown(newFd, status.st_uid, status.st_gid) == 0;
        if (!groupKept) groupKept = calls_.fchown(newFd, static_cast<uid_t>(-1), status.st_gid) == 0;
        // A folder's default ACL reaches every file made in it; the old file's own list, or none,
        // is what the new one gets.
        if (calls_.fremovexattr(newFd, AccessListName) != 0 && errno != ENODATA && !isUnsupported(errno))
            writeFailed();
        mode_t mode = status.st_mode & 0777;
        if (!groupKept) mode &= ~mode_t{070};
        if (calls_.fchmod(newFd, mode) != 0) writeFailed();

        std::string names(1024, '\0');
        ssize_t listed = calls_.flistxattr(oldFd, names.data(), names.size());
        if (listed < 0 && errno == ERANGE) {
            listed = calls_.flistxattr(oldFd, nullptr, 0);
            if (listed > 0) {
                names.assign(static_cast<std::size_t>(listed), '\0');
                listed = calls_.flistxattr(oldFd, names.data(), names.size());
            }
        }
        // Without the names the ACL stays unknown: the group bits alone, which are its mask,
        // would give the group what only named users had.
        if (listed < 0 && errno != ENOTSUP && calls_.fchmod(newFd, mode & ~mode_t{070}) != 0) writeFailed();
        if (listed <= 0) return;
        std::string value;
        for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
            const std::string_view attributeName(names.data() + at);
            at += attributeName.size() + 1;
            const bool accessList = attributeName == AccessListName;
            if (!accessList && !attributeName.starts_with("user.")) continue;
            if (!readAttribute(oldFd, attributeName.data(), value)) continue;
            // The list's group entry is for the old group; under another one it would widen.
            const bool copied = (!accessList || groupKept) &&
                                calls_.fsetxattr(newFd, attributeName.data(), value.data(), value.size(), 0) == 0;
            if (accessList && !copied) {
                // The group bits of a file with an ACL are its mask; the group's own are narrower.
                const int groupBits = groupKept ? groupBitsOfAccessList(value) : 0;
                const mode_t narrowed = (mode & ~mode_t{070}) | static_cast<mode_t>(std::max(groupBits, 0) << 3);
                if (calls_.fchmod(newFd, narrowed) != 0) writeFailed();
            }
        }
    }

    bool readAttribute(int fd, const char* name, std::string& value) const {
        value.resize(256);
        ssize_t size = calls_.fgetxattr(fd, name, value.data(), value.size());
        if (size < 0 && errno == ERANGE) {
            size = calls_.fgetxattr(fd, name, nullptr, 0);
            if (size < 0) return false;
            value.resize(static_cast<std::size_t>(size));
            size = calls_.fgetxattr(fd, name, value.data(), value.size());
        }
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        return true;
    }

    // Only where the folder takes no new file. Room for the whole text is reserved first, so a
    // full disk stops the save before an old byte changes; a file system that cannot promise
    // room gets no in-place write at all. A stop signal waits until the file is whole again.
    // A shorter text is written with empty lines over the old tail, so that a kill or a failure
    // at the truncation leaves the new lines and blank ones, which players pass over, never
    // the new lines followed by old ones.
    void writeInPlace(Descriptor& old, const struct stat& status) {
        const auto size = static_cast<off_t>(bytes_.size());
        if (size > 0 && calls_.fallocate(old.get(), ReserveOnly, 0, size) != 0) refuse(systemErrorText(errno));
        std::string padded;
        std::string_view written = bytes_;
        if (status.st_size > size) {
            padded.reserve(static_cast<std::size_t>(status.st_size));
            padded.append(bytes_).append(static_cast<std::size_t>(status.st_size - size), '\n');
            written = padded;
        }
        const StopSignalsHeld held;
        if (!writeAll(calls_, old.get(), written) ||
            retryInterrupted([&] { return calls_.ftruncate(old.get(), size); }) != 0 ||
            retryInterrupted([&] { return calls_.fsync(old.get()); }) != 0 || !old.close())
            writeFailed();
    }

    // A new playlist appears only whole and on the disk: written under a hidden name, then
    // given its own with renameat2(RENAME_NOREPLACE), or where the file system takes no such
    // rename a hard link, which refuses an existing name just the same. Either way a file that
    // came to the name meanwhile is looked at again, never replaced unseen. Where neither can
    // be had (an append-only folder, a file system without hard links), the file is made at its
    // own name and synced before it is closed.
    Outcome saveAsNewFile() {
        if (folderIsAppendOnly()) return saveAtOwnName();
        MadeFile temporary(calls_, folderFd_);
        if (!makeTemporary(temporary, 0666)) refuse(systemErrorText(errno));
        clearLeftTemporaries();
        if (!temporary.writeDurably(bytes_)) writeFailed();
        // Giving the file its name is what makes the playlist: a refusal there is one to create it.
        if (!noReplaceRefusedBefore()) {
            if (calls_.renameat2(folderFd_, temporary.name(), folderFd_, name_.c_str(), RENAME_NOREPLACE) == 0)
                return savedAsNew(temporary);
            if (errno == EEXIST) return Outcome::NameChangedMeanwhile;
            if (!isUnsupported(errno)) refuse(systemErrorText(errno));
            noteNoReplaceRefused();
        }
        if (calls_.linkat(folderFd_, temporary.name(), folderFd_, name_.c_str(), 0) == 0) {
            temporary.linkedToItsName();
            return savedAsNew(temporary);
        }
        if (errno == EEXIST) return Outcome::NameChangedMeanwhile;
        if (!isUnsupported(errno) && errno != EPERM && errno != EMLINK) refuse(systemErrorText(errno));
        temporary.discard();
        return saveAtOwnName();
    }

    Outcome savedAsNew(MadeFile& made) {
        made.kept();
        notes_->playlists.push_back(name_);
        return Outcome::Saved;
    }

    Outcome saveAtOwnName() {
        MadeFile made(calls_, folderFd_);
        if (!made.create(name_, 0666)) {
            if (errno == EEXIST) return Outcome::NameChangedMeanwhile;
            refuse(systemErrorText(errno));
        }
        clearLeftTemporaries();
        if (!made.writeDurably(bytes_)) writeFailed();
        return savedAsNew(made);
    }

    void clearLeftTemporaries() {
        if (notes_->temporaries.empty()) return;
        const time_t now = std::time(nullptr);
        for (const std::string& left : notes_->temporaries) {
            struct stat status {};
            if (calls_.fstatat(folderFd_, left.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            // Only this user's: another user's may be a save of theirs still running.
            if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
            if (now - status.st_mtim.tv_sec < LeftTemporaryAge) continue;
            calls_.unlinkat(folderFd_, left.c_str(), 0);
        }
        notes_->temporaries.clear();
    }

    const SystemCalls& calls_;
    int folderFd_;
    const std::string& name_;
    std::string_view bytes_;
    std::string_view shownPath_;
    std::string_view hostPath_;
    FolderNotes ownNotes_;  // for a save given no notes: what it learns goes with it
    FolderNotes* notes_;
    FileSystemNotes* fileSystems_;
};

}  // namespace

void FolderNotes::clear() {
    listed = false;
    playlists.clear();
    temporaries.clear();
    appendOnly = Unknown;
    device.reset();
}

void FolderNotes::note(std::string_view name) {
    if (endsWithPlaylistSuffix(name)) {
        playlists.emplace_back(name);
    } else if (name.starts_with(TemporaryNamePrefix)) {
        temporaries.emplace_back(name);
    }
}

bool FolderNotes::showedNo(std::string_view name) const {
    return listed && endsWithPlaylistSuffix(name) && std::find(playlists.begin(), playlists.end(), name) == playlists.end();
}

void saveHostFile(const SystemCalls& calls, int folderFd, const std::string& name, std::string_view bytes,
                  const SavedFileNames& names, FolderNotes* notes, FileSystemNotes* fileSystems) {
    HostFileSave(calls, folderFd, name, bytes, names, notes, fileSystems).run();
}

}  // namespace dorvane::platform

#include "platform/posix/HostFileSave.h"

#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/TemporaryName.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/file.h>
#include <utility>

namespace dorvane::platform {
namespace {

constexpr std::size_t CompareChunk = 64 * 1024;
constexpr std::size_t SmallFile = 4 * 1024;
constexpr int TemporaryNameAttempts = 8;
constexpr int SaveAttempts = 3;
#ifdef FALLOC_FL_KEEP_SIZE
constexpr int ReserveOnly = FALLOC_FL_KEEP_SIZE;
#else
constexpr int ReserveOnly = 0;
#endif

bool isPermissionRefusal(int error) { return error == EACCES || error == EPERM; }

bool isFullDisk(int error) { return error == ENOSPC || error == EDQUOT; }

// On Linux a close cut short by a signal has closed the file all the same.
bool closedCleanly(const SystemCalls& calls, int fd) { return calls.close(fd) == 0 || errno == EINTR; }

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

bool holdsExactly(const SystemCalls& calls, int fd, const struct stat& status, std::string_view bytes) {
    if (status.st_size != static_cast<off_t>(bytes.size())) return false;
    // Most playlists fit a buffer on the stack; only a larger one needs one of its own.
    std::array<char, SmallFile> small;
    std::string large;
    std::span<char> chunk(small);
    if (bytes.size() > small.size()) {
        large.resize(std::min(bytes.size(), CompareChunk));
        chunk = std::span<char>(large);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t wanted = std::min(chunk.size(), bytes.size() - done);
        const ssize_t got =
            retryInterrupted([&] { return calls.pread(fd, chunk.data(), wanted, static_cast<off_t>(done)); });
        if (got <= 0) return false;
        const auto length = static_cast<std::size_t>(got);
        if (std::memcmp(chunk.data(), bytes.data() + done, length) != 0) return false;
        done += length;
    }
    return true;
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

// What stands at the name when it is no file a save may replace.
std::string refusedKind(mode_t mode) {
    if (S_ISDIR(mode)) return systemErrorText(EISDIR);
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

std::string folderPrefixOf(const std::string& hostPath) { return hostPath.substr(0, hostPath.rfind('/') + 1); }

class OpenFile {
public:
    OpenFile(int fd, const SystemCalls& calls) : fd_(fd), calls_(calls) {}
    ~OpenFile() {
        if (fd_ >= 0) calls_.close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    bool close() { return closedCleanly(calls_, std::exchange(fd_, -1)); }

private:
    int fd_;
    const SystemCalls& calls_;
};

// The file a save writes before it takes the old one's place; gone again unless it was moved.
class TemporaryFile {
public:
    TemporaryFile(const SystemCalls& calls, const std::string& folderPrefix, mode_t mode) : calls_(calls) {
        for (int attempt = 0; attempt < TemporaryNameAttempts && fd_ < 0; ++attempt) {
            path_ = folderPrefix + temporaryFileName();
            fd_ = retryInterrupted([&] {
                return calls_.open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            });
            if (fd_ < 0) error_ = errno;
            if (fd_ < 0 && error_ != EEXIST) break;
        }
        if (fd_ < 0) path_.clear();
    }
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int creationError() const { return error_; }
    int fd() const { return fd_; }
    const char* path() const { return path_.c_str(); }

    bool close() { return closedCleanly(calls_, std::exchange(fd_, -1)); }
    void moved() { path_.clear(); }
    void discard() {
        if (fd_ >= 0) calls_.close(std::exchange(fd_, -1));
        if (!path_.empty()) calls_.unlink(path_.c_str());
        path_.clear();
    }

private:
    const SystemCalls& calls_;
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

enum class Outcome { Saved, NameChangedMeanwhile };

class HostFileSave {
public:
    HostFileSave(const SystemCalls& calls, const std::string& hostPath, std::string_view bytes,
                 std::string_view shownPath)
        : calls_(calls), hostPath_(hostPath), bytes_(bytes), shownPath_(shownPath) {}

    void run() {
        for (int attempt = 0; attempt < SaveAttempts; ++attempt) {
            struct stat atName {};
            if (calls_.lstat(hostPath_.c_str(), &atName) != 0) {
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
        throw withSystemCause(EFCreateError(shownPath_), hostPath_, std::move(reason));
    }
    // Captures errno at once, before any clean-up call can change it.
    [[noreturn]] void writeFailed() const {
        const int error = errno != 0 ? errno : EIO;
        throw withSystemCause(EWriteError(), hostPath_, systemErrorText(error));
    }

    Outcome saveOverExisting(const struct stat& atName) {
        // Only a plain file is ever opened: opening a terminal or a tape acts on the device, and
        // opening a FIFO releases the reader waiting at its other end.
        if (!S_ISREG(atName.st_mode)) refuse(refusedKind(atName.st_mode));
        if ((atName.st_mode & 0222) == 0) refuse("a read-only file");
        const int fd = retryInterrupted([&] {
            return calls_.open(hostPath_.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
        });
        if (fd < 0 && errno == ENOENT) return Outcome::NameChangedMeanwhile;
        if (fd < 0) refuse(systemErrorText(errno));
        OpenFile old(fd, calls_);

        struct stat status {};
        if (calls_.fstat(fd, &status) != 0) refuse(systemErrorText(errno));
        if (!S_ISREG(status.st_mode)) refuse(refusedKind(status.st_mode));
        if (status.st_ino != atName.st_ino || status.st_dev != atName.st_dev) return Outcome::NameChangedMeanwhile;
        if (!lockAgainstOthers(calls_, fd)) refuse("another program holds it locked");
        // The lock is given up with the file; only what was written needs a checked close.
        if (holdsExactly(calls_, fd, status, bytes_)) return Outcome::Saved;
        replace(old, status);
        return Outcome::Saved;
    }

    void replace(OpenFile& old, const struct stat& status) {
        TemporaryFile temporary(calls_, folderPrefixOf(hostPath_), 0600);
        if (!temporary.isOpen()) {
            if (!isPermissionRefusal(temporary.creationError())) refuse(systemErrorText(temporary.creationError()));
            writeInPlace(old, status);
            return;
        }
        // The new file takes the old one's owner and permission bits; where this user cannot
        // give it that owner, the old file is written in place and so keeps its own.
        if (calls_.fchown(temporary.fd(), status.st_uid, status.st_gid) != 0 ||
            calls_.fchmod(temporary.fd(), status.st_mode & 0777) != 0) {
            temporary.discard();
            writeInPlace(old, status);
            return;
        }
        // No fsync: a wait for the disk per changed playlist cost twice the rest of a walk.
        if (!writeAll(calls_, temporary.fd(), bytes_) || !temporary.close()) writeFailed();
        if (calls_.rename(temporary.path(), hostPath_.c_str()) != 0) writeFailed();
        temporary.moved();
    }

    void writeInPlace(OpenFile& old, const struct stat& status) {
        const auto size = static_cast<off_t>(bytes_.size());
        // Room first, where the file system can promise it, so that a full disk stops the save
        // before an old byte changes.
        if (size > status.st_size && calls_.fallocate(old.fd(), ReserveOnly, 0, size) != 0 && isFullDisk(errno))
            writeFailed();
        if (!writeAll(calls_, old.fd(), bytes_) ||
            retryInterrupted([&] { return calls_.ftruncate(old.fd(), size); }) != 0 || !old.close())
            writeFailed();
    }

    Outcome saveAsNewFile() {
        TemporaryFile temporary(calls_, folderPrefixOf(hostPath_), 0666);
        if (!temporary.isOpen()) refuse(systemErrorText(temporary.creationError()));
        if (!writeAll(calls_, temporary.fd(), bytes_) || !temporary.close()) writeFailed();
        // Never over a file another program made at the name meanwhile: that one is looked at anew.
        if (calls_.renameNoReplace(temporary.path(), hostPath_.c_str()) != 0) {
            if (errno == EEXIST) return Outcome::NameChangedMeanwhile;
            if (errno != EINVAL && errno != ENOSYS) writeFailed();
            if (calls_.rename(temporary.path(), hostPath_.c_str()) != 0) writeFailed();
        }
        temporary.moved();
        return Outcome::Saved;
    }

    const SystemCalls& calls_;
    const std::string& hostPath_;
    std::string_view bytes_;
    std::string_view shownPath_;
};

}  // namespace

void saveHostFile(const SystemCalls& calls, const std::string& hostPath, std::string_view bytes,
                  std::string_view shownPath) {
    HostFileSave(calls, hostPath, bytes, shownPath).run();
}

}  // namespace dorvane::platform

#include "platform/posix/PosixFileSystem.h"

#include "base/AsciiText.h"
#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/NamePattern.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/HostErrorCodes.h"
#include "platform/posix/HostFileSave.h"
#include "platform/posix/HostPaths.h"
#include "platform/posix/StopSignals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t EntryBufferSize = 32 * 1024;

}  // namespace

PosixFileSystem::PosixFileSystem(std::vector<DriveMapping> drives, const std::string& startHostFolder,
                                 SystemCalls calls)
    : drives_(normalisedDriveTable(std::move(drives))),
      calls_(calls),
      user_(::geteuid()),
      folders_(startFolderFor(drives_, startHostFolder)),
      currentText_(folders_.currentText()),
      walk_(calls_, user_) {
    // Held from the start when it can be; otherwise the first move or listing opens it.
    if (!openChain(folders_.current(), held_)) {
        heldDrive_ = folders_.currentDrive();
        heldNames_ = folders_.current().components;
    }
}

std::string PosixFileSystem::hostWorkingFolder() {
    std::error_code error;
    fs::path folder = fs::current_path(error);
    return error ? std::string() : folder.string();
}

std::string PosixFileSystem::folderOfHostPath(std::string_view hostPath) {
    // Name by name from "/", under the rule for links the walk keeps: a path resolved as text
    // would follow any link another user put on the way (protected_symlinks binds the kernel's
    // own lookups only).
    const bool relative = hostPath.empty() || hostPath.front() != '/';
    const std::string path = relative ? hostWorkingFolder().append("/").append(hostPath) : std::string(hostPath);
    FolderWalkTrail trail;
    const Descriptor folder(walk_.open(AT_FDCWD, path, WalkedFolderUse::Lookups, &trail), calls_);
    if (folder.get() < 0) {
        if (!trail.refusedLink.empty())
            throw withSystemCause(EInOutError(error_code::PathNotFound), trail.refusedLink,
                                  "a symbolic link this user or root did not make, or in another user's folder: not followed");
        throw withSystemCause(EInOutError(error_code::PathNotFound), std::string(hostPath), systemErrorText(errno));
    }
    const std::string resolved = trail.path();
    const DriveMapping* drive = closestDriveFor(drives_, resolved);
    if (drive == nullptr)
        throw withSystemCause(EInOutError(error_code::PathNotFound), resolved, "on no drive (see DORVANE_DRIVES)");
    bool whole = true;
    const WindowsPath windowsFolder = windowsPathOf(*drive, resolved, whole);
    // Such a folder could not be entered again by its Windows-form name.
    if (!whole)
        throw withSystemCause(EInOutError(error_code::PathNotFound), resolved, "a name holds \\, CR or LF");
    return formatWindowsPath(windowsFolder);
}

std::string PosixFileSystem::hostPathOfFolder(std::string_view folder) {
    const std::optional<WindowsPath> path = resolveWindowsPath(folder, folders_);
    return path ? hostPathOf(*path) : std::string();
}

std::vector<DriveInfo> PosixFileSystem::presentDrives() {
    std::vector<DriveInfo> infos;
    for (const DriveMapping& drive : drives_) infos.push_back(drive.info);
    return infos;
}

bool PosixFileSystem::distinguishesCase(char driveLetter) {
    const DriveMapping* drive = driveFor(driveLetter);
    return drive != nullptr && drive->info.distinguishesCase;
}

std::string PosixFileSystem::currentFolder() { return currentText_; }

void PosixFileSystem::enterFolder(std::string_view path) {
    if (const Refusal refusal = enter(path)) throw hostRefusal(refusal, resolveWindowsPath(path, folders_));
}

bool PosixFileSystem::tryEnterFolder(std::string_view path) { return !enter(path); }

PosixFileSystem::Refusal PosixFileSystem::enter(std::string_view path) {
    std::optional<WindowsPath> target = resolveWindowsPath(path, folders_);
    if (!target) return {error_code::InvalidName, 0};
    Refusal refusal = changeFolder(*target);
    // The drive's remembered folder may have been removed since; the drive then goes to the
    // nearest folder above it that is still there, so that it stays reachable.
    while (namesDriveAlone(path) && error_code::namesMissingFolder(refusal.code) && !target->isRoot()) {
        target->components.pop_back();
        refusal = changeFolder(*target);
    }
    if (refusal) return refusal;
    folders_.enter(std::move(*target));
    currentText_ = folders_.currentText();
    noteFolderReached(currentText_);
    return {};
}

PosixFileSystem::Refusal PosixFileSystem::changeFolder(const WindowsPath& folder) {
    // The folders above the target stay held; the target itself is opened anew, so that a
    // folder removed or put in its place meanwhile is seen as a move to it would see it. A
    // drive's root is opened anew by its host path whenever it is the target.
    std::size_t kept = 0;
    if (folder.drive == heldDrive_ && !held_.empty()) {
        const auto shared = std::mismatch(heldNames_.begin(), heldNames_.end(), folder.components.begin(),
                                          folder.components.end());
        kept = std::min(1 + static_cast<std::size_t>(shared.first - heldNames_.begin()), folder.components.size());
    }
    std::vector<Descriptor> opened;
    if (const Refusal refusal = openBelow(folder, kept, kept == 0 ? -1 : held_.level(kept - 1).fd(), opened))
        return refusal;
    const int target = opened.empty() ? held_.level(kept - 1).fd() : opened.back().get();
    if (calls_.fchdir(target) != 0) return refusalFor(folder.drive, errno, true);

    // What a listing noted of a folder stays with it while the chain goes through the same names.
    std::vector<FolderNotes> notes;
    for (std::size_t level = kept; level < held_.size() && level <= folder.components.size(); ++level) {
        if (level > 0 && heldNames_[level - 1] != folder.components[level - 1]) break;
        notes.push_back(std::move(held_.level(level).notes));
    }
    held_.keepFirst(kept);
    for (std::size_t index = 0; index < opened.size(); ++index) {
        held_.push(std::move(opened[index]));
        if (index < notes.size()) held_.last().notes = std::move(notes[index]);
    }
    heldDrive_ = folder.drive;
    heldNames_ = folder.components;
    return {};
}

PosixFileSystem::Refusal PosixFileSystem::openBelow(const WindowsPath& folder, std::size_t fromLevel, int parentFd,
                               std::vector<Descriptor>& opened) const {
    const DriveMapping* drive = driveFor(folder.drive);
    if (drive == nullptr) return {error_code::InvalidDrive, 0};
    const auto fail = [&](int error, bool onLastName) {
        opened.clear();
        return refusalFor(folder.drive, error, onLastName);
    };
    if (fromLevel == 0) {
        // The root is the user's own setting and may be reached through links.
        parentFd = retryInterrupted([&] {
            return calls_.openat(AT_FDCWD, drive->hostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
        });
        if (parentFd < 0) return fail(errno, folder.isRoot());
        opened.emplace_back(parentFd, calls_);
        fromLevel = 1;
    }
    for (std::size_t level = fromLevel; level <= folder.components.size(); ++level) {
        const bool last = level == folder.components.size();
        parentFd = walk_.open(parentFd, folder.components[level - 1],
                              last ? WalkedFolderUse::Reading : WalkedFolderUse::Lookups);
        if (parentFd < 0) return fail(errno, last);
        opened.emplace_back(parentFd, calls_);
    }
    return {};
}

PosixFileSystem::Refusal PosixFileSystem::openChain(const WindowsPath& folder, HeldFolderChain& chain) const {
    std::vector<Descriptor> opened;
    const Refusal refusal = openBelow(folder, 0, -1, opened);
    for (Descriptor& held : opened) chain.push(std::move(held));
    return refusal;
}

HeldFolder* PosixFileSystem::heldLevelOf(const WindowsPath& folder) {
    if (folder.drive != heldDrive_ || held_.empty() || folder.components.size() > heldNames_.size()) return nullptr;
    if (!std::equal(folder.components.begin(), folder.components.end(), heldNames_.begin())) return nullptr;
    return &held_.level(folder.components.size());
}

// A listing reads the folder it has just entered, and a walk saves into it: the current folder's
// own text and descriptor spare them resolving the same path again.
bool PosixFileSystem::isCurrentFolder(std::string_view folder) const { return folder == currentText_; }

std::string_view PosixFileSystem::nameInCurrentFolder(std::string_view path) const {
    if (currentText_.back() == '\\' || path.size() <= currentText_.size() + 1 || !path.starts_with(currentText_) ||
        path[currentText_.size()] != '\\')
        return {};
    const std::string_view name = path.substr(currentText_.size() + 1);
    const bool plain = name != "." && name != ".." && name.find_first_of(std::string_view("\\/\0\r\n", 5)) == std::string_view::npos;
    return plain ? name : std::string_view{};
}

void PosixFileSystem::forEachEntry(std::string_view folder, std::string_view pattern, unsigned wantedAttributes,
                                   const EntryVisitor& visit) {
    char drive = folders_.currentDrive();
    bool isRoot = currentText_.back() == '\\';
    HeldFolderChain elsewhere;
    HeldFolder* level = nullptr;
    const auto refused = [&](const Refusal& refusal) { return hostRefusal(refusal, resolveWindowsPath(folder, folders_)); };
    if (isCurrentFolder(folder) && heldDrive_ == drive && heldNames_.size() + 1 == held_.size() && !held_.empty()) {
        level = &held_.last();
    } else {
        const std::optional<WindowsPath> where = resolveWindowsPath(folder, folders_);
        if (!where) throw refused({error_code::InvalidName, 0});
        drive = where->drive;
        isRoot = where->isRoot();
        level = heldLevelOf(*where);
        if (level == nullptr) {
            if (const Refusal refusal = openChain(*where, elsewhere)) throw refused(refusal);
            level = &elsewhere.last();
        }
    }

    // The entered folder was opened for reading; it is read through its own descriptor once,
    // any other time through one opened for this listing alone.
    Descriptor ownReading(-1, calls_);
    int readable = level->fd();
    const auto openForThisListing = [&] {
        ownReading.reset(retryInterrupted(
            [&] { return calls_.openat(level->fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); }));
        if (ownReading.get() < 0) throw refused(refusalFor(drive, errno, true));
        readable = ownReading.get();
    };
    const bool throughHeld = level->unread;
    level->unread = false;
    if (!throughHeld) openForThisListing();
    FolderNotes& notes = level->notes;
    notes.clear();

    alignas(struct dirent64) std::array<char, EntryBufferSize> buffer;
    const auto readSome = [&] {
        const ssize_t got =
            retryInterrupted([&] { return calls_.getdents(readable, buffer.data(), buffer.size()); });
        if (got < 0) throw refused(refusalFor(drive, errno, true));
        return static_cast<std::size_t>(got);
    };
    ssize_t first = retryInterrupted([&] { return calls_.getdents(readable, buffer.data(), buffer.size()); });
    // A folder held without the right to read it (or a root) was opened for lookups only.
    if (first < 0 && errno == EBADF && throughHeld) {
        openForThisListing();
        first = retryInterrupted([&] { return calls_.getdents(readable, buffer.data(), buffer.size()); });
    }
    if (first < 0) throw refused(refusalFor(drive, errno, true));

    const NamePattern matcher(pattern);
    std::optional<struct stat> holder;  // the folder's own status, once a link asks for it
    // The host lists "." and ".." at "/" too, and may list them anywhere; Windows lists them
    // first, and never at a drive's root.
    if (!isRoot) {
        for (const std::string_view name : {std::string_view("."), std::string_view("..")})
            if (matcher.matches(name)) visit({name, attribute::Directory});
    }
    for (std::size_t got = static_cast<std::size_t>(first); got > 0; got = readSome()) {
        for (std::size_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            visitEntry(*entry, readable, matcher, wantedAttributes, notes, holder, visit);
        }
    }
    notes.listed = true;
}

void PosixFileSystem::visitEntry(const struct dirent64& entryRecord, int folderFd, const NamePattern& matcher,
                                 unsigned wantedAttributes, FolderNotes& notes, std::optional<struct stat>& holder,
                                 const EntryVisitor& visit) const {
    const struct dirent64* entry = &entryRecord;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") return;
    notes.note(name);
    if (isUnrepresentable(entry->d_name) || !matcher.matches(name)) return;

    bool isFolder = entry->d_type == DT_DIR;
    bool isLink = entry->d_type == DT_LNK;
    bool readOnly = false;
    // A stat costs a call per entry (a round trip on a share): only an entry of unknown
    // kind, a link, or a wish for the read-only bit asks for one, and each at most once.
    struct stat own {};
    bool ownKnown = false;
    if (entry->d_type == DT_UNKNOWN) {
        ownKnown = calls_.fstatat(folderFd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0;
        isLink = ownKnown && S_ISLNK(own.st_mode);
        isFolder = ownKnown && S_ISDIR(own.st_mode);
        readOnly = ownKnown && !isLink && (own.st_mode & 0222) == 0;
    } else if (!isLink && (wantedAttributes & attribute::ReadOnly) != 0) {
        struct stat status {};
        // No write bit for anyone, so the answer does not depend on who asks.
        readOnly = calls_.fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                   (status.st_mode & 0222) == 0;
    }
    if (isLink) {
        struct stat target {};
        const bool reached = calls_.fstatat(folderFd, entry->d_name, &target, 0) == 0;
        isFolder = reached && S_ISDIR(target.st_mode);
        readOnly = reached && (target.st_mode & 0222) == 0;
        if (isFolder) {
            // A link to a folder that the walk would not follow is no folder of this walk.
            if (!ownKnown) ownKnown = calls_.fstatat(folderFd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0;
            if (!holder) {
                holder.emplace();
                if (calls_.fstat(folderFd, &*holder) != 0) holder->st_uid = static_cast<uid_t>(-1);
            }
            if (!ownKnown || !mayFollowLink(own, *holder, user_)) return;
        }
    }

    unsigned attributes = 0;
    // Windows marks every new or changed file for archiving; the host keeps no such bit.
    attributes |= isFolder ? attribute::Directory : attribute::Archive;
    if (name[0] == '.') attributes |= attribute::Hidden;
    if (readOnly) attributes |= attribute::ReadOnly;
    visit({name, attributes});
}

void PosixFileSystem::saveFile(std::string_view path, std::string_view bytes) {
    if (const std::string_view name = nameInCurrentFolder(path);
        !name.empty() && heldDrive_ == folders_.currentDrive() && heldNames_.size() + 1 == held_.size()) {
        const std::optional<WindowsPath> file = resolveWindowsPath(path, folders_);
        const std::string hostPath = file ? hostPathOf(*file) : std::string();
        saveHostFile(calls_, held_.last().fd(), std::string(name), bytes, {path, hostPath}, &held_.last().notes, &fileSystems_);
        return;
    }
    std::optional<WindowsPath> folder = resolveWindowsPath(path, folders_);
    if (!folder || folder->isRoot()) throw EFCreateError(path);
    const std::string hostPath = hostPathOf(*folder);
    const std::string name = std::move(folder->components.back());
    folder->components.pop_back();
    if (HeldFolder* level = heldLevelOf(*folder)) {
        saveHostFile(calls_, level->fd(), name, bytes, {path, hostPath}, &level->notes, &fileSystems_);
        return;
    }
    HeldFolderChain chain;
    if (const Refusal refusal = openChain(*folder, chain)) {
        EFCreateError error(path);
        if (refusal.hostError != 0) error.setSystemCause(hostPathOf(*folder), systemErrorText(refusal.hostError));
        throw error;
    }
    saveHostFile(calls_, chain.last().fd(), name, bytes, {path, hostPath}, nullptr, &fileSystems_);
}

const DriveMapping* PosixFileSystem::driveFor(char letter) const {
    letter = ascii::upper(letter);
    const auto found = std::find_if(drives_.begin(), drives_.end(),
                                    [&](const DriveMapping& drive) { return drive.info.letter == letter; });
    return found == drives_.end() ? nullptr : &*found;
}

bool PosixFileSystem::hasRoot(char driveLetter) const {
    const DriveMapping* drive = driveFor(driveLetter);
    struct stat status {};
    return drive != nullptr && calls_.stat(drive->hostRoot.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string PosixFileSystem::hostPathOf(const WindowsPath& path) const {
    const DriveMapping* drive = driveFor(path.drive);
    return drive == nullptr ? std::string() : platform::hostPathOf(*drive, path);
}

EInOutError PosixFileSystem::hostRefusal(const Refusal& refusal, const std::optional<WindowsPath>& where) const {
    EInOutError error(refusal.code);
    if (refusal.hostError != 0 && where) error.setSystemCause(hostPathOf(*where), systemErrorText(refusal.hostError));
    return error;
}

PosixFileSystem::Refusal PosixFileSystem::refusalFor(char driveLetter, int hostError, bool onLastName) const {
    return {windowsCodeFor(hostError, onLastName, hasRoot(driveLetter)), hostError};
}

std::unique_ptr<FileSystem> createSystemFileSystem() { return std::make_unique<PosixFileSystem>(systemDriveTable()); }

}  // namespace dorvane::platform

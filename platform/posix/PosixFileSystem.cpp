#include "platform/posix/PosixFileSystem.h"

#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/NamePattern.h"
#include "platform/posix/HostFileSave.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;

// Windows codes for host errors that Errors.h does not name.
constexpr int NotEnoughMemory = 8;
constexpr int BadNetworkPath = 53;
constexpr int FilenameTooLong = 206;
constexpr int IoDevice = 1117;
constexpr int CannotResolveFilename = 1921;

// A Windows-form path has no way to carry these; a "\" in a name would even climb out of the
// walked tree ("..\..\etc"), and CR or LF would split a playlist line.
bool isUnrepresentable(const char* name) { return std::strpbrk(name, "\\\r\n") != nullptr; }

std::string parentOf(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : hostPath.substr(0, slash);
}

const DriveMapping* closestDriveFor(const std::vector<DriveMapping>& drives, const std::string& resolved) {
    const DriveMapping* best = nullptr;
    for (const DriveMapping& drive : drives)
        if (isInsideFolder(resolved, drive.hostRoot) &&
            (best == nullptr || drive.hostRoot.size() > best->hostRoot.size()))
            best = &drive;
    return best;
}

WindowsPath startFolderFor(const std::vector<DriveMapping>& drives, const std::string& hostFolder) {
    std::error_code error;
    std::string resolved = fs::canonical(hostFolder, error).string();
    if (error) resolved = fs::path(hostFolder).lexically_normal().string();

    const DriveMapping* best = closestDriveFor(drives, resolved);
    if (best == nullptr) return {drives.front().info.letter, {}};

    WindowsPath start{best->info.letter, {}};
    for (const fs::path& name : fs::path(resolved).lexically_relative(best->hostRoot)) {
        const std::string text = name.string();
        if (text.empty() || text == ".") continue;
        if (isUnrepresentable(text.c_str())) break;
        start.components.push_back(text);
    }
    return start;
}

std::vector<DriveMapping> normalisedDrives(std::vector<DriveMapping> drives) {
    std::vector<DriveMapping> kept;
    for (DriveMapping& drive : drives) {
        char letter = drive.info.letter;
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z') continue;
        const bool taken = std::any_of(kept.begin(), kept.end(),
                                       [&](const DriveMapping& other) { return other.info.letter == letter; });
        if (taken) continue;
        drive.info.letter = letter;
        // enterFolder really changes the working folder, so a relative root would drift.
        std::error_code error;
        const fs::path absolute = fs::absolute(drive.hostRoot.empty() ? "/" : drive.hostRoot, error);
        if (!error) drive.hostRoot = absolute.string();
        while (drive.hostRoot.size() > 1 && drive.hostRoot.back() == '/') drive.hostRoot.pop_back();
        kept.push_back(std::move(drive));
    }
    if (kept.empty()) throw std::invalid_argument("PosixFileSystem needs at least one drive");
    std::sort(kept.begin(), kept.end(),
              [](const DriveMapping& a, const DriveMapping& b) { return a.info.letter < b.info.letter; });
    return kept;
}

// An error the host gave a reason for carries the host's path and its words for it.
EInOutError hostRefusal(int code, const std::string& hostPath, int hostError) {
    EInOutError error(code);
    if (hostError != 0) error.setSystemCause(hostPath, systemErrorText(hostError));
    return error;
}

class OpenFolder {
public:
    OpenFolder(DIR* folder, const SystemCalls& calls) : folder_(folder), calls_(calls) {}
    ~OpenFolder() { calls_.closedir(folder_); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    DIR* get() const { return folder_; }

private:
    DIR* folder_;
    const SystemCalls& calls_;
};

}  // namespace

PosixFileSystem::PosixFileSystem(std::vector<DriveMapping> drives, const std::string& startHostFolder,
                                 SystemCalls calls)
    : drives_(normalisedDrives(std::move(drives))),
      calls_(calls),
      folders_(startFolderFor(drives_, startHostFolder)),
      currentText_(folders_.currentText()) {
    hostPathFor(folders_.current(), currentHostPath_);
}

std::string PosixFileSystem::hostWorkingFolder() {
    std::error_code error;
    fs::path folder = fs::current_path(error);
    return error ? std::string() : folder.string();
}

char groupLineSeparatorNamed(std::string_view text) {
    if (text == "/" || text == "\\") return text.front();
    throw EConfigurationError("DORVANE_SEPARATOR: cannot read \"" + std::string(text) +
                              "\" (group lines take \"/\" or \"\\\")");
}

std::string PosixFileSystem::folderOfHostPath(std::string_view hostPath) {
    std::error_code error;
    const fs::path resolved = fs::canonical(fs::path(hostPath), error);
    if (error) throw hostRefusal(error_code::PathNotFound, std::string(hostPath), error.value());
    if (!fs::is_directory(resolved, error)) throw hostRefusal(error_code::PathNotFound, resolved.string(), ENOTDIR);
    const DriveMapping* drive = closestDriveFor(drives_, resolved.string());
    if (drive == nullptr)
        throw withSystemCause(EInOutError(error_code::PathNotFound), resolved.string(), "on no drive (see DORVANE_DRIVES)");
    WindowsPath folder{drive->info.letter, {}};
    for (const fs::path& name : resolved.lexically_relative(drive->hostRoot)) {
        const std::string text = name.string();
        if (text.empty() || text == ".") continue;
        // Such a folder could not be entered again by its Windows-form name.
        if (isUnrepresentable(text.c_str()))
            throw withSystemCause(EInOutError(error_code::PathNotFound), resolved.string(),
                                  "a name holds \\, CR or LF");
        folder.components.push_back(text);
    }
    return formatWindowsPath(folder);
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
    if (const int code = enter(path); code != 0) throw hostRefusal(code, refusedHostPath_, refusedHostError_);
}

bool PosixFileSystem::tryEnterFolder(std::string_view path) { return enter(path) == 0; }

int PosixFileSystem::enter(std::string_view path) {
    std::optional<WindowsPath> target = resolveWindowsPath(path, folders_);
    refusedHostError_ = 0;
    if (!target) return error_code::InvalidName;
    std::string hostPath;
    int hostError = 0;
    int code = changeFolder(*target, hostPath, hostError);
    // The drive's remembered folder may have been removed since; the drive then goes to the
    // nearest folder above it that is still there, so that it stays reachable.
    while (namesDriveAlone(path) && error_code::namesMissingFolder(code) && !target->isRoot()) {
        target->components.pop_back();
        code = changeFolder(*target, hostPath, hostError);
    }
    if (code != 0) {
        refusedHostPath_ = std::move(hostPath);
        refusedHostError_ = hostError;
        return code;
    }
    folders_.enter(std::move(*target));
    currentText_ = folders_.currentText();
    currentHostPath_ = std::move(hostPath);
    return 0;
}

int PosixFileSystem::changeFolder(const WindowsPath& folder, std::string& hostPath, int& hostError) const {
    hostError = 0;
    if (const int code = hostPathFor(folder, hostPath); code != 0) return code;
    // The host's own chdir checks the folder just as it would be used, and says why it fails.
    if (retryInterrupted([&] { return calls_.chdir(hostPath.c_str()); }) != 0) {
        hostError = errno;
        return errorCodeFor(folder.drive, hostError, hostPath);
    }
    return 0;
}

// A listing reads the folder it has just entered, and a walk saves into it: the current folder's
// own text and host path spare them resolving the same path again.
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
    std::string resolvedHostPath;
    const std::string* hostPath = &currentHostPath_;
    if (!isCurrentFolder(folder)) {
        const std::optional<WindowsPath> where = resolveWindowsPath(folder, folders_);
        if (!where) throw EInOutError(error_code::InvalidName);
        if (const int code = hostPathFor(*where, resolvedHostPath); code != 0) throw EInOutError(code);
        drive = where->drive;
        isRoot = where->isRoot();
        hostPath = &resolvedHostPath;
    }

    DIR* opened = nullptr;
    do {
        opened = calls_.opendir(hostPath->c_str());
    } while (opened == nullptr && errno == EINTR);
    if (opened == nullptr) {
        const int hostError = errno;
        throw hostRefusal(errorCodeFor(drive, hostError, *hostPath), *hostPath, hostError);
    }
    const OpenFolder open(opened, calls_);

    const NamePattern matcher(pattern);
    // The host lists "." and ".." at "/" too, and may list them anywhere; Windows lists them
    // first, and never at a drive's root.
    if (!isRoot) {
        for (const std::string_view name : {std::string_view("."), std::string_view("..")})
            if (matcher.matches(name)) visit({name, attribute::Directory});
    }

    for (;;) {
        errno = 0;
        const dirent* entry = calls_.readdir(open.get());
        if (entry == nullptr) {
            if (const int hostError = errno; hostError != 0)
                throw hostRefusal(errorCodeFor(drive, hostError, *hostPath), *hostPath, hostError);
            return;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || isUnrepresentable(entry->d_name) || !matcher.matches(name))
            continue;

        bool isFolder = entry->d_type == DT_DIR;
        bool readOnly = false;
        // stat costs a call per entry; only links, unknown types and the read-only bit need it.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK ||
            (wantedAttributes & attribute::ReadOnly) != 0) {
            struct stat status {};
            if (calls_.fstatat(dirfd(open.get()), entry->d_name, &status, 0) == 0) {
                isFolder = S_ISDIR(status.st_mode);
                // No write bit for anyone, so the answer does not depend on who asks.
                readOnly = (status.st_mode & 0222) == 0;
            } else if (entry->d_type != DT_DIR) {
                isFolder = false;
            }
        }

        unsigned attributes = 0;
        // Windows marks every new or changed file for archiving; the host keeps no such bit.
        attributes |= isFolder ? attribute::Directory : attribute::Archive;
        if (name[0] == '.') attributes |= attribute::Hidden;
        if (readOnly) attributes |= attribute::ReadOnly;
        visit({name, attributes});
    }
}

void PosixFileSystem::saveFile(std::string_view path, std::string_view bytes) {
    std::string hostPath;
    if (const std::string_view name = nameInCurrentFolder(path); !name.empty()) {
        hostPath.reserve(currentHostPath_.size() + 1 + name.size());
        hostPath.append(currentHostPath_).append(1, '/').append(name);
    } else {
        const std::optional<WindowsPath> target = resolveWindowsPath(path, folders_);
        if (!target || hostPathFor(*target, hostPath) != 0) throw EFCreateError(path);
    }
    saveHostFile(calls_, hostPath, bytes, path);
}

const DriveMapping* PosixFileSystem::driveFor(char letter) const {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    const auto found = std::find_if(drives_.begin(), drives_.end(),
                                    [&](const DriveMapping& drive) { return drive.info.letter == letter; });
    return found == drives_.end() ? nullptr : &*found;
}

int PosixFileSystem::hostPathFor(const WindowsPath& path, std::string& hostPath) const {
    const DriveMapping* drive = driveFor(path.drive);
    if (drive == nullptr) return error_code::InvalidDrive;
    std::size_t size = drive->hostRoot.size();
    for (const std::string& name : path.components) size += name.size() + 1;
    hostPath.clear();
    hostPath.reserve(size);
    hostPath += drive->hostRoot;
    for (const std::string& name : path.components) {
        if (hostPath.back() != '/') hostPath += '/';
        hostPath += name;
    }
    return 0;
}

bool PosixFileSystem::hasRoot(char driveLetter) const {
    const DriveMapping* drive = driveFor(driveLetter);
    struct stat status {};
    return drive != nullptr && calls_.stat(drive->hostRoot.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int PosixFileSystem::errorCodeFor(char driveLetter, int hostError, const std::string& hostPath) const {
    // A missing root is a volume that is not there, like an empty CD drive. Nothing below a
    // root can be reached without it, so it is looked at only once a call has failed.
    if (!hasRoot(driveLetter)) return error_code::NotReady;
    struct stat status {};
    switch (hostError) {
    case ENOENT:
        return calls_.stat(parentOf(hostPath).c_str(), &status) == 0 && S_ISDIR(status.st_mode)
                   ? error_code::FileNotFound
                   : error_code::PathNotFound;
    case ENOTDIR:
        return calls_.stat(hostPath.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)
                   ? error_code::DirectoryExpected
                   : error_code::PathNotFound;
    case EACCES:
    case EPERM: return error_code::AccessDenied;
    case ENAMETOOLONG: return FilenameTooLong;
    case ELOOP: return CannotResolveFilename;
    case EMFILE:
    case ENFILE: return error_code::TooManyOpenFiles;
    case EIO: return IoDevice;
    case ENOMEM: return NotEnoughMemory;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ENXIO:
    case ENODEV: return error_code::NotReady;
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTDOWN:
    case EHOSTUNREACH: return BadNetworkPath;
    default:
        // Passed through as "I/O error N"; a number that would show another code's message
        // becomes the general device error instead.
        const bool plainMessage = EInOutError::messageFor(hostError) == "I/O error " + std::to_string(hostError);
        return plainMessage ? hostError : IoDevice;
    }
}

std::unique_ptr<FileSystem> createSystemFileSystem() {
    std::ifstream in("/proc/self/mounts");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<MountEntry> mounts = parseMountTable(text);
    const VolumeProbe probe = systemVolumeProbe();

    std::vector<DriveMapping> table;
    if (const char* variable = std::getenv("DORVANE_DRIVES"); variable != nullptr) {
        for (DrivePair& pair : parseDriveVariable(variable)) {
            std::error_code error;
            const fs::path resolved = fs::canonical(pair.hostFolder, error);
            if (!error) pair.hostFolder = resolved.string();
            table.push_back(describeMappedFolder(pair, mounts, probe));
        }
    }
    // A variable that names no drive at all (empty, or only ";") leaves the default table.
    if (table.empty()) table = defaultDriveTable(mounts, probe);
    auto fileSystem = std::make_unique<PosixFileSystem>(std::move(table));
    if (const char* separator = std::getenv("DORVANE_SEPARATOR"); separator != nullptr && *separator != 0)
        fileSystem->setGroupLineSeparator(groupLineSeparatorNamed(separator));
    fileSystem->setCollation(userCollation());
    fileSystem->setUserSettings(userSettingsFromEnvironment());
    return fileSystem;
}

}  // namespace dorvane::platform

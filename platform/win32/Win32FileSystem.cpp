#include "platform/win32/Win32FileSystem.h"

#include "base/AsciiText.h"
#include "platform/Errors.h"
#include "platform/NamePattern.h"
#include "base/OwnedHandle.h"
#include "platform/WindowsPath.h"
#include "platform/win32/WindowsFileSave.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace dorvane::platform {
namespace {

constexpr unsigned DriveLetters = 26;

std::string driveRoot(char letter) { return {letter, ':', '\\'}; }

bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A CR or LF in a name would split a playlist line.
bool holdsLineBreak(std::string_view name) { return name.find_first_of("\r\n") != std::string_view::npos; }

int lastErrorCode() { return static_cast<int>(::GetLastError()); }

std::optional<DriveKind> kindOf(UINT driveType) {
    switch (driveType) {
    case DRIVE_REMOVABLE: return DriveKind::Removable;
    case DRIVE_FIXED: return DriveKind::Fixed;
    case DRIVE_REMOTE: return DriveKind::Remote;
    case DRIVE_CDROM: return DriveKind::CdRom;
    case DRIVE_RAMDISK: return DriveKind::RamDisk;
    default: return std::nullopt;
    }
}

// Keeps the system from asking for a disk while one volume is read, and only then.
class CriticalErrorPromptsOff {
public:
    explicit CriticalErrorPromptsOff(const SystemCalls& calls)
        : calls_(calls), previous_(calls.setErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~CriticalErrorPromptsOff() { calls_.setErrorMode(previous_); }
    CriticalErrorPromptsOff(const CriticalErrorPromptsOff&) = delete;
    CriticalErrorPromptsOff& operator=(const CriticalErrorPromptsOff&) = delete;

private:
    const SystemCalls& calls_;
    UINT previous_;
};

struct VolumeFacts {
    bool read = false;
    std::string label;
    DWORD flags = 0;
};

VolumeFacts readVolume(const SystemCalls& calls, char letter) {
    const std::string root = driveRoot(letter);
    char label[MAX_PATH + 1] = {};
    DWORD flags = 0;
    VolumeFacts facts;
    {
        const CriticalErrorPromptsOff quiet(calls);
        facts.read = calls.getVolumeInformation(root.c_str(), label, sizeof label, nullptr, nullptr, &flags,
                                                nullptr, 0) != FALSE;
    }
    if (facts.read) {
        facts.label = label;
        facts.flags = flags;
    }
    return facts;
}

// "C:\" and "C:" already end where a name may follow; "C:" stays relative to C's own folder.
std::string searchTextFor(std::string_view folder, std::string_view pattern) {
    std::string text(folder);
    const char last = text.back();
    const bool driveAlone = text.size() == 2 && text[1] == ':';
    if (last != '\\' && last != '/' && !driveAlone) text += '\\';
    text += pattern;
    return text;
}

}  // namespace

namespace {

// The security identifier of the user this process runs as; empty when it cannot be read.
std::vector<unsigned char> processUserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::vector<unsigned char> sid;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const PSID user = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
        const DWORD length = ::GetLengthSid(user);
        sid.resize(length);
        if (!::CopySid(length, sid.data(), user)) sid.clear();
    }
    ::CloseHandle(token);
    return sid;
}

}  // namespace

Win32FileSystem::Win32FileSystem(SystemCalls calls) : calls_(calls), userSid_(processUserSid()) {}

std::vector<DriveInfo> Win32FileSystem::presentDrives() {
    std::vector<DriveInfo> drives;
    const DWORD present = calls_.getLogicalDrives();
    for (unsigned index = 0; index < DriveLetters; ++index) {
        if ((present & (DWORD{1} << index)) == 0) continue;
        const char letter = static_cast<char>('A' + index);
        const std::optional<DriveKind> kind = kindOf(calls_.getDriveType(driveRoot(letter).c_str()));
        if (!kind) continue;

        DriveInfo info;
        info.letter = letter;
        info.kind = *kind;
        // Windows' own name lookup ignores case, so that is the rule where the volume does not say.
        info.distinguishesCase = false;
        info.keepsCase = true;
        // Reading a removable drive would wait for its medium; the drive box shows only its letter.
        if (*kind != DriveKind::Removable) {
            const VolumeFacts volume = readVolume(calls_, letter);
            info.volumeLabel = volume.label;
            if (volume.read) {
                info.distinguishesCase = (volume.flags & FILE_CASE_SENSITIVE_SEARCH) != 0;
                info.keepsCase = (volume.flags & FILE_CASE_PRESERVED_NAMES) != 0;
            }
        }
        if (*kind == DriveKind::Remote) info.networkName = networkNameOf(letter);
        drives.push_back(std::move(info));
    }
    return drives;
}

bool Win32FileSystem::distinguishesCase(char driveLetter) {
    if (!ascii::isLetter(driveLetter)) return false;
    const VolumeFacts volume = readVolume(calls_, ascii::upper(driveLetter));
    return volume.read && (volume.flags & FILE_CASE_SENSITIVE_SEARCH) != 0;
}

std::string Win32FileSystem::currentFolder() { return systemCurrentFolder(); }

void Win32FileSystem::enterFolder(std::string_view path) {
    if (const int code = enter(path); code != 0) throw EInOutError(code);
}

bool Win32FileSystem::tryEnterFolder(std::string_view path) { return enter(path) == 0; }

int Win32FileSystem::enter(std::string_view path) const {
    // An empty text names no folder; with a NUL the system would read only the text before it.
    if (path.empty() || holdsNul(path)) return error_code::InvalidName;
    rememberFolderOfCurrentDrive();
    const std::string text(path);
    if (calls_.setCurrentDirectory(text.c_str())) return 0;
    const int code = lastErrorCode();
    return namesDriveAlone(path) ? enterNearestRemainingFolder(text[0], code) : code;
}

// "X:" fails when the folder "=X:" names has been removed since; the drive then goes to the
// nearest folder above it that is still there, so that it stays reachable.
int Win32FileSystem::enterNearestRemainingFolder(char drive, int code) const {
    const std::string variable{'=', ascii::upper(drive), ':'};
    std::string folder(MAX_PATH, '\0');
    const DWORD length =
        calls_.getEnvironmentVariable(variable.c_str(), folder.data(), static_cast<DWORD>(folder.size()));
    if (length == 0 || length >= folder.size()) return code;
    folder.resize(length);
    while (error_code::namesMissingFolder(code) && folder.size() > 3) {
        const std::size_t separator = folder.rfind('\\');
        folder.resize(separator == std::string::npos || separator < 3 ? 3 : separator);
        if (calls_.setCurrentDirectory(folder.c_str())) return 0;
        code = lastErrorCode();
    }
    return code;
}

void Win32FileSystem::forEachEntry(std::string_view folder, std::string_view pattern, unsigned,
                                   const EntryVisitor& visit) {
    if (folder.empty() || holdsNul(folder) || holdsNul(pattern)) throw EInOutError(error_code::InvalidName);
    const std::string search = searchTextFor(folder, pattern);
    WIN32_FIND_DATAA found{};
    const HANDLE handle = calls_.findFirstFile(search.c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) {
        const int code = lastErrorCode();
        // The folder was read and no name in it matches.
        if (code == ERROR_FILE_NOT_FOUND) return;
        throw EInOutError(code);
    }
    const OwnedHandle open(handle, INVALID_HANDLE_VALUE, [this](HANDLE opened) { calls_.findClose(opened); });
    do {
        const std::string_view name = found.cFileName;
        // The system also matches the pattern against 8.3 short names ("*.mp3" finds
        // "a.mp3x" through "A~1.MP3"); the long name alone decides.
        if (holdsLineBreak(name) || !matchesNamePattern(name, pattern)) continue;
        // A link to a folder that another user made is no folder of this walk.
        constexpr DWORD FolderLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((found.dwFileAttributes & FolderLink) == FolderLink && !reparsePointIsTrusted(folder, name)) continue;
        visit({name, found.dwFileAttributes});
    } while (calls_.findNextFile(handle, &found));
    if (const int code = lastErrorCode(); code != ERROR_NO_MORE_FILES) throw EInOutError(code);
}

void Win32FileSystem::saveFile(std::string_view path, std::string_view bytes) {
    saveWindowsFile(calls_, path, bytes);
}

bool Win32FileSystem::reparsePointIsTrusted(std::string_view folder, std::string_view name) const {
    const std::string path = searchTextFor(folder, name);
    // The reparse point itself, not what it leads to.
    const HANDLE handle =
        calls_.createFile(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return true;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD result = calls_.getSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                                nullptr, nullptr, &descriptor);
    calls_.closeHandle(handle);
    bool trusted = true;
    if (result == ERROR_SUCCESS && owner != nullptr) {
        auto* ownSid = const_cast<unsigned char*>(userSid_.data());
        trusted = (!userSid_.empty() && ::EqualSid(owner, ownSid)) || ::IsWellKnownSid(owner, WinLocalSystemSid) ||
                  ::IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
    }
    if (descriptor != nullptr) ::LocalFree(descriptor);
    return trusted;
}

std::string Win32FileSystem::systemCurrentFolder() const {
    std::string folder(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = calls_.getCurrentDirectory(static_cast<DWORD>(folder.size()), folder.data());
        if (length == 0) return {};
        const bool fits = length < folder.size();
        // Too small a buffer gives the size needed, its closing NUL included.
        folder.resize(length);
        if (fits) break;
    }
    // Windows keeps the letter as it was typed; paths here always carry it in upper case.
    if (folder.size() >= 2 && folder[1] == ':') folder[0] = ascii::upper(folder[0]);
    return folder;
}

// SetCurrentDirectoryA("X:") goes to the folder that the "=X:" variable names (the variables
// cmd.exe keeps), else to X's root; so the folder is noted before the process leaves it.
void Win32FileSystem::rememberFolderOfCurrentDrive() const {
    const std::string folder = systemCurrentFolder();
    if (folder.size() < 2 || folder[1] != ':' || !ascii::isLetter(folder[0])) return;
    const std::string variable{'=', folder[0], ':'};
    calls_.setEnvironmentVariable(variable.c_str(), folder.c_str());
}

std::string Win32FileSystem::networkNameOf(char letter) const {
    const std::string local{letter, ':'};
    std::string name(MAX_PATH, '\0');
    auto length = static_cast<DWORD>(name.size());
    DWORD result = calls_.wnetGetConnection(local.c_str(), name.data(), &length);
    if (result == ERROR_MORE_DATA) {
        name.assign(length, '\0');
        result = calls_.wnetGetConnection(local.c_str(), name.data(), &length);
    }
    if (result != NO_ERROR) return {};
    name.resize(std::strlen(name.c_str()));
    return name;
}

std::unique_ptr<FileSystem> createSystemFileSystem() {
    return std::make_unique<Win32FileSystem>();
}

}  // namespace dorvane::platform

#include "platform/win32/Win32FileSystem.h"

#include "base/AsciiText.h"
#include "platform/Errors.h"
#include "platform/NamePattern.h"
#include "base/OwnedHandle.h"
#include "platform/StopSignals.h"
#include "platform/WindowsPath.h"
#include "platform/WideText.h"
#include "platform/win32/WindowsFileSave.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <utility>

namespace dorvane::platform {
namespace {

constexpr unsigned DriveLetters = 26;

std::wstring wideDriveRoot(char letter) { return {static_cast<wchar_t>(letter), L':', L'\\'}; }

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
    const std::wstring root = wideDriveRoot(letter);
    wchar_t label[MAX_PATH + 1] = {};
    DWORD flags = 0;
    VolumeFacts facts;
    {
        const CriticalErrorPromptsOff quiet(calls);
        facts.read = calls.getVolumeInformation(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, &flags,
                                                nullptr, 0) != FALSE;
    }
    if (facts.read) {
        facts.label = utf8Text(label);
        facts.flags = flags;
    }
    return facts;
}

// "C:\" and "C:" already end where a name may follow; "C:" stays relative to C's own folder.
std::wstring searchTextFor(std::wstring_view folder, std::wstring_view pattern) {
    std::wstring text(folder);
    const wchar_t last = text.back();
    const bool driveAlone = text.size() == 2 && text[1] == L':';
    if (last != L'\\' && last != L'/' && !driveAlone) text += L'\\';
    text += pattern;
    return text;
}

// The folders that lead from a drive's root to a folder given in full ("C:\Music\Rock" gives
// "C:\Music" and "C:\Music\Rock"); none for a root or a form without a drive letter.
std::vector<std::wstring> foldersLeadingTo(std::wstring_view full) {
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    std::vector<std::wstring> folders;
    if (full.size() < 4 || full[1] != L':' || !separator(full[2])) return folders;
    while (full.size() > 3 && separator(full.back())) full.remove_suffix(1);
    for (std::size_t at = 3; at <= full.size(); ++at)
        if (at == full.size() || separator(full[at])) folders.emplace_back(full.substr(0, at));
    return folders;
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

Win32FileSystem::~Win32FileSystem() { releaseHeldFrom(held_, 0); }

std::vector<DriveInfo> Win32FileSystem::presentDrives() {
    std::vector<DriveInfo> drives;
    const DWORD present = calls_.getLogicalDrives();
    for (unsigned index = 0; index < DriveLetters; ++index) {
        if ((present & (DWORD{1} << index)) == 0) continue;
        const char letter = static_cast<char>('A' + index);
        const std::optional<DriveKind> kind = kindOf(calls_.getDriveType(wideDriveRoot(letter).c_str()));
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

int Win32FileSystem::enter(std::string_view path) {
    // An empty text names no folder; with a NUL the system would read only the text before it.
    if (path.empty() || holdsNul(path)) return error_code::InvalidName;
    const std::optional<std::wstring> text = wideFromUtf8(path);
    if (!text) return error_code::InvalidName;
    rememberFolderOfCurrentDrive();
    const int code = enterHolding(*text);
    return code != 0 && namesDriveAlone(path) ? enterNearestRemainingFolder(path[0], code) : code;
}

// Each folder of the new path is opened first, the reparse point itself rather than what it
// leads to, and held without delete sharing: nobody renames it or swaps a link in while the
// program is inside. A link is entered only when it passes the owner rule on that very handle.
int Win32FileSystem::enterHolding(const std::wstring& path) {
    std::vector<HeldFolder> held;
    std::size_t kept = 0;
    for (const std::wstring& folder : foldersLeadingTo(fullPathOf(path))) {
        if (held.size() == kept && kept < held_.size() && held_[kept].path == folder) {
            held.push_back(held_[kept++]);
            continue;
        }
        // A handle with no right to the folder's contents takes no part in sharing: the listing
        // right makes the missing delete sharing hold against a rename.
        constexpr DWORD Access = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL;
        const HANDLE handle = calls_.openFolder(folder.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING,
                                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        // What is wrong with a folder that cannot be held, the system says as it enters the path.
        if (handle == INVALID_HANDLE_VALUE) break;
        held.push_back({folder, handle});
        BY_HANDLE_FILE_INFORMATION information{};
        if (!calls_.getFileInformation(handle, &information)) break;
        if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) break;
        if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !ownerIsTrusted(handle)) {
            releaseHeldFrom(held, kept);
            return ERROR_ACCESS_DENIED;
        }
    }
    if (!calls_.setCurrentDirectory(path.c_str())) {
        const int code = lastErrorCode();
        releaseHeldFrom(held, kept);
        return code;
    }
    releaseHeldFrom(held_, kept);
    held_ = std::move(held);
    if (stopRequestsWatched()) noteFolderReached(systemCurrentFolder());
    return 0;
}

void Win32FileSystem::releaseHeldFrom(std::vector<HeldFolder>& folders, std::size_t first) const {
    for (std::size_t index = first; index < folders.size(); ++index) calls_.closeHandle(folders[index].handle);
    folders.resize(std::min(first, folders.size()));
}

// "X:" stands for the folder "=X:" names, and a relative path for one below the current folder.
std::wstring Win32FileSystem::fullPathOf(const std::wstring& path) const {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = calls_.getFullPathName(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.assign(length, L'\0');
        length = calls_.getFullPathName(path.c_str(), length, full.data(), nullptr);
    }
    full.resize(length < full.size() ? length : 0);
    return full;
}

// "X:" fails when the folder "=X:" names has been removed since; the drive then goes to the
// nearest folder above it that is still there, so that it stays reachable.
int Win32FileSystem::enterNearestRemainingFolder(char drive, int code) {
    const std::wstring variable{L'=', static_cast<wchar_t>(ascii::upper(drive)), L':'};
    std::wstring folder(MAX_PATH, L'\0');
    const DWORD length =
        calls_.getEnvironmentVariable(variable.c_str(), folder.data(), static_cast<DWORD>(folder.size()));
    if (length == 0 || length >= folder.size()) return code;
    folder.resize(length);
    while (error_code::namesMissingFolder(code) && folder.size() > 3) {
        const std::size_t separator = folder.rfind(L'\\');
        folder.resize(separator == std::wstring::npos || separator < 3 ? 3 : separator);
        code = enterHolding(folder);
        if (code == 0) return 0;
    }
    return code;
}

void Win32FileSystem::forEachEntry(std::string_view folder, std::string_view pattern, unsigned,
                                   const EntryVisitor& visit) {
    if (folder.empty() || holdsNul(folder) || holdsNul(pattern)) throw EInOutError(error_code::InvalidName);
    const std::optional<std::wstring> wideFolder = wideFromUtf8(folder);
    const std::optional<std::wstring> widePattern = wideFromUtf8(pattern);
    if (!wideFolder || !widePattern) throw EInOutError(error_code::InvalidName);
    const std::wstring search = searchTextFor(*wideFolder, *widePattern);
    WIN32_FIND_DATAW found{};
    const HANDLE handle = calls_.findFirstFile(search.c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) {
        const int code = lastErrorCode();
        // The folder was read and no name in it matches.
        if (code == ERROR_FILE_NOT_FOUND) return;
        throw EInOutError(code);
    }
    const OwnedHandle open(handle, INVALID_HANDLE_VALUE, [this](HANDLE opened) { calls_.findClose(opened); });
    do {
        // A name UTF-8 cannot hold (a lone surrogate) could be named in no playlist line.
        const std::optional<std::string> utf8Name = utf8FromWide(found.cFileName);
        if (!utf8Name) continue;
        const std::string_view name = *utf8Name;
        // The system also matches the pattern against 8.3 short names ("*.mp3" finds
        // "a.mp3x" through "A~1.MP3"); the long name alone decides.
        if (holdsLineBreak(name) || !matchesNamePattern(name, pattern)) continue;
        // A link to a folder that another user made is no folder of this walk.
        constexpr DWORD FolderLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((found.dwFileAttributes & FolderLink) == FolderLink && !reparsePointIsTrusted(*wideFolder, found.cFileName))
            continue;
        visit({name, found.dwFileAttributes});
    } while (calls_.findNextFile(handle, &found));
    if (const int code = lastErrorCode(); code != ERROR_NO_MORE_FILES) throw EInOutError(code);
}

void Win32FileSystem::saveFile(std::string_view path, std::string_view bytes) {
    saveWindowsFile(calls_, path, bytes);
}

std::string Win32FileSystem::playlistBytes(std::string_view text) {
    if (std::optional<std::string> ansi = ansiFromUtf8(text)) return std::move(*ansi);
    // A line the code page cannot hold: UTF-8 with its byte-order mark and "#EXTM3U" after it,
    // the one form of UTF-8 that Windows players take from an .m3u without guessing.
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    constexpr std::string_view Header = "#EXTM3U\r\n";
    std::string bytes;
    bytes.reserve(Mark.size() + Header.size() + text.size());
    bytes.append(Mark);
    if (!text.starts_with(Header)) bytes.append(Header);
    bytes.append(text);
    return bytes;
}

bool Win32FileSystem::reparsePointIsTrusted(std::wstring_view folder, std::wstring_view name) const {
    const std::wstring path = searchTextFor(folder, name);
    // The reparse point itself, not what it leads to.
    const HANDLE handle =
        calls_.createFile(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return true;
    const bool trusted = ownerIsTrusted(handle);
    calls_.closeHandle(handle);
    return trusted;
}

bool Win32FileSystem::ownerIsTrusted(HANDLE handle) const {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD result = calls_.getSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                                nullptr, nullptr, &descriptor);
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
    std::wstring wide = systemCurrentWideFolder();
    // Windows keeps the letter as it was typed; paths here always carry it in upper case.
    if (wide.size() >= 2 && wide[1] == L':' && wide[0] < 0x80)
        wide[0] = static_cast<wchar_t>(ascii::upper(static_cast<char>(wide[0])));
    return utf8Text(wide);
}

std::wstring Win32FileSystem::systemCurrentWideFolder() const {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = calls_.getCurrentDirectory(static_cast<DWORD>(folder.size()), folder.data());
        if (length == 0) return {};
        const bool fits = length < folder.size();
        // Too small a buffer gives the size needed, its closing NUL included.
        folder.resize(length);
        if (fits) break;
    }
    return folder;
}

// SetCurrentDirectoryW("X:") goes to the folder that the "=X:" variable names (the variables
// cmd.exe keeps), else to X's root; so the folder is noted before the process leaves it.
void Win32FileSystem::rememberFolderOfCurrentDrive() const {
    std::wstring folder = systemCurrentWideFolder();
    if (folder.size() < 2 || folder[1] != L':' || folder[0] >= 0x80 || !ascii::isLetter(static_cast<char>(folder[0])))
        return;
    folder[0] = static_cast<wchar_t>(ascii::upper(static_cast<char>(folder[0])));
    const std::wstring variable{L'=', folder[0], L':'};
    calls_.setEnvironmentVariable(variable.c_str(), folder.c_str());
}

std::string Win32FileSystem::networkNameOf(char letter) const {
    const std::wstring local{static_cast<wchar_t>(letter), L':'};
    std::wstring name(MAX_PATH, L'\0');
    auto length = static_cast<DWORD>(name.size());
    DWORD result = calls_.wnetGetConnection(local.c_str(), name.data(), &length);
    if (result == ERROR_MORE_DATA) {
        name.assign(length, L'\0');
        result = calls_.wnetGetConnection(local.c_str(), name.data(), &length);
    }
    if (result != NO_ERROR) return {};
    name.resize(std::wcslen(name.c_str()));
    return utf8Text(name);
}

std::unique_ptr<FileSystem> createSystemFileSystem() {
    return std::make_unique<Win32FileSystem>();
}

}  // namespace dorvane::platform

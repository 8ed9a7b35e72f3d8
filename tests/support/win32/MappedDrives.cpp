/*
 * Builds the Windows platform layer for tests by mapping drive letters onto host folders for the
 * whole process: through Wine's mount manager under Wine, and with DefineDosDevice otherwise.
 * Mappings are counted per letter in mapped, so file systems over one tree share a letter and the
 * last to go unmaps it. A host root that is not a folder is never mapped but is noted in
 * withoutMedium. The system-call table given to Win32FileSystem then fails paths on such letters
 * with ERROR_NOT_READY. The start folder becomes the process's current directory, written in drive
 * form.
 */
#include "tests/support/MappedDrives.h"

#include "base/AsciiText.h"
#include "platform/Errors.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/WideText.h"

#include <winioctl.h>

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace dorvane::testing {

// What Wine answers; Windows itself says 3 and 267.
const SystemAnswers systemAnswers{error_code::PathNotFound, error_code::InvalidName, '\\'};

namespace {

namespace fs = std::filesystem;
using platform::DriveKind;

// Wine's mount manager defines a drive letter over a host folder for the whole prefix, as
// winecfg does it; the request layout is Wine's own (its include/ddk/mountmgr.h).
struct WineUnixDrive {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    // Offsets count bytes from the start of the request, where this header sits, to strings
    // appended after it.
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};
constexpr DWORD DefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

using UnixFileName = char*(CDECL*)(LPCWSTR);

// Present only under Wine, which is how the mapping tells Wine from Windows.
UnixFileName wineUnixFileName() {
    // Looked up in the already loaded kernel32, so no library is loaded or freed.
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return nullptr;
    // Through void (*)(), the one function type GCC lets stand for any other.
    return reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, "wine_get_unix_file_name")));
}

// An enumerator not listed falls through to DRIVE_UNKNOWN.
UINT driveTypeOf(DriveKind kind) {
    switch (kind) {
    case DriveKind::Removable: return DRIVE_REMOVABLE;
    case DriveKind::Fixed: return DRIVE_FIXED;
    case DriveKind::Remote: return DRIVE_REMOTE;
    case DriveKind::CdRom: return DRIVE_CDROM;
    case DriveKind::RamDisk: return DRIVE_RAMDISK;
    }
    return DRIVE_UNKNOWN;
}

bool defineWineDrive(char letter, const std::string& unixFolder, UINT type) {
    const HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE) return false;
    WineUnixDrive drive{};
    // Header followed by the NUL-terminated Unix folder; with an empty folder it is the header
    // alone with mountPointOffset 0, the form unmapLetter sends.
    std::vector<char> request(sizeof drive + (unixFolder.empty() ? 0 : unixFolder.size() + 1));
    drive.size = static_cast<ULONG>(request.size());
    drive.type = type;
    drive.letter = static_cast<WCHAR>(letter);
    if (!unixFolder.empty()) {
        drive.mountPointOffset = sizeof drive;
        std::memcpy(request.data() + sizeof drive, unixFolder.c_str(), unixFolder.size() + 1);
    }
    // The header goes in last, once size, type, letter and offset are filled.
    std::memcpy(request.data(), &drive, sizeof drive);
    DWORD returned = 0;
    const BOOL done = DeviceIoControl(manager, DefineUnixDrive, request.data(), static_cast<DWORD>(request.size()),
                                      nullptr, 0, &returned, nullptr);
    // The handle is closed whether or not the request succeeded.
    CloseHandle(manager);
    return done != FALSE;
}

std::string driveName(char letter) { return {letter, ':'}; }

void mapLetter(char letter, const fs::path& hostRoot, DriveKind kind) {
    if (const UnixFileName unixName = wineUnixFileName()) {
        // The name is copied out and its buffer freed before anything below can throw.
        char* const unixFolder = unixName(hostRoot.wstring().c_str());
        const std::string folder = unixFolder != nullptr ? unixFolder : "";
        HeapFree(GetProcessHeap(), 0, unixFolder);
        // Under Wine a failed define goes to the throw; DefineDosDevice is not tried.
        if (!folder.empty() && defineWineDrive(letter, folder, driveTypeOf(kind))) return;
    } else if (DefineDosDeviceA(0, driveName(letter).c_str(), hostRoot.string().c_str())) {
        return;
    }
    throw std::runtime_error("cannot map " + driveName(letter) + " to " + hostRoot.string());
}

void unmapLetter(char letter) {
    // Mirrors mapLetter: an empty folder with DRIVE_NO_ROOT_DIR under Wine, otherwise removal of
    // the device definition; failures are ignored.
    if (wineUnixFileName() != nullptr) defineWineDrive(letter, "", DRIVE_NO_ROOT_DIR);
    else DefineDosDeviceA(DDD_REMOVE_DEFINITION, driveName(letter).c_str(), nullptr);
}

// The drive current folders other tests left behind would lead "X:" into their trees.
void forgetDriveFolder(char letter) {
    // The '=X:' variable holds the drive's current folder; once it is deleted, a bare "X:" means
    // the drive's root.
    const std::string variable{'=', letter, ':'};
    SetEnvironmentVariableA(variable.c_str(), nullptr);
}

// 0 for A or a up to 25 for Z, the index into the 26-slot arrays below.
std::size_t indexOf(char letter) { return static_cast<std::size_t>(ascii::upper(letter) - 'A'); }

// Letters mapped to host folders, counted, so that two file systems over one tree can coexist.
struct Mapping {
    fs::path hostRoot;
    // Number of live file systems using the letter; the letter is unmapped when it reaches 0.
    int users = 0;
};
std::array<Mapping, 26> mapped;

// Drives without a medium: the letter is present and of its kind, but every access answers
// ERROR_NOT_READY, as Windows answers for an empty drive. Wine cannot stage one (it says 3).
std::array<std::optional<DriveKind>, 26> withoutMedium;
// Counts users of each letter without a medium, as users does in mapped.
std::array<int, 26> withoutMediumUsers{};

std::optional<std::size_t> driveIndexOf(LPCWSTR path) {
    char letter = 0;
    // A path starting with an ASCII letter and ':' names its drive; any other path is judged by
    // the current directory's drive.
    if (path != nullptr && path[0] != L'\0' && path[0] < 0x80 && path[1] == L':') {
        letter = ascii::upper(static_cast<char>(path[0]));
    } else {
        wchar_t current[MAX_PATH] = {};
        // A failed call returns 0 and gives no letter, as does a current folder without a drive
        // letter.
        if (GetCurrentDirectoryW(MAX_PATH, current) >= 2 && current[1] == L':' && current[0] < 0x80)
            letter = ascii::upper(static_cast<char>(current[0]));
    }
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    return indexOf(letter);
}

bool onDriveWithoutMedium(LPCWSTR path) {
    const std::optional<std::size_t> index = driveIndexOf(path);
    if (!index || !withoutMedium[*index]) return false;
    // Set as the real call would set it, so the layer reads ERROR_NOT_READY from GetLastError.
    SetLastError(ERROR_NOT_READY);
    return true;
}

DWORD WINAPI logicalDrives() {
    DWORD present = GetLogicalDrives();
    // Bit 0 stands for A, so a missing-medium M: adds 1 << 12 to the real drive mask.
    for (std::size_t i = 0; i < withoutMedium.size(); ++i)
        if (withoutMedium[i]) present |= DWORD{1} << i;
    return present;
}

UINT WINAPI driveType(LPCWSTR root) {
    const std::optional<std::size_t> index = driveIndexOf(root);
    // Such a letter keeps the kind the test gave it.
    if (index && withoutMedium[*index]) return driveTypeOf(*withoutMedium[*index]);
    return GetDriveTypeW(root);
}

BOOL WINAPI volumeInformation(LPCWSTR root, LPWSTR label, DWORD labelSize, LPDWORD serial, LPDWORD maximumLength,
                              LPDWORD flags, LPWSTR fileSystem, DWORD fileSystemSize) {
    // This and the wrappers below fail with their call's own failure value for a drive without a
    // medium, and pass every other path to the real call.
    if (onDriveWithoutMedium(root)) return FALSE;
    return GetVolumeInformationW(root, label, labelSize, serial, maximumLength, flags, fileSystem, fileSystemSize);
}

BOOL WINAPI setCurrentDirectory(LPCWSTR path) {
    if (onDriveWithoutMedium(path)) return FALSE;
    return SetCurrentDirectoryW(path);
}

HANDLE WINAPI findFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW found) {
    if (onDriveWithoutMedium(pattern)) return INVALID_HANDLE_VALUE;
    return FindFirstFileW(pattern, found);
}

DWORD WINAPI fileAttributes(LPCWSTR path) {
    if (onDriveWithoutMedium(path)) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(path);
}

HANDLE WINAPI createFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                         DWORD flags, HANDLE hint) {
    if (onDriveWithoutMedium(path)) return INVALID_HANDLE_VALUE;
    return CreateFileW(path, access, share, security, creation, flags, hint);
}

platform::SystemCalls callsWithDrivesWithoutMedium() {
    // Starts from the real calls and replaces only those that list drives or take a path.
    platform::SystemCalls calls = platform::SystemCalls::real();
    calls.getLogicalDrives = logicalDrives;
    calls.getDriveType = driveType;
    calls.getVolumeInformation = volumeInformation;
    calls.setCurrentDirectory = setCurrentDirectory;
    calls.findFirstFile = findFirstFile;
    calls.getFileAttributes = fileAttributes;
    calls.createFile = createFile;
    return calls;
}

// Where the test program started; every file system goes back there, out of the trees.
const fs::path& homeFolder() {
    // Fixed at the first call, which fileSystemWithDrives makes before changing the current
    // directory.
    static const fs::path home = fs::current_path();
    return home;
}

// "M:\a\b" for a host folder below a mapped root, the mapping with the longest root winning.
std::optional<std::string> driveFormOf(const fs::path& hostFolder, const std::vector<MappedDrive>& drives) {
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(hostFolder, error);
    std::optional<std::string> best;
    std::size_t bestRootLength = 0;
    for (const MappedDrive& drive : drives) {
        const fs::path root = fs::weakly_canonical(drive.hostRoot, error);
        // Skips drives without a medium and any root no longer than the best so far: with M: on T
        // and N: on T\Music, a start in T\Music\Jazz gives "N:\Jazz".
        if (withoutMedium[indexOf(drive.letter)] || (best && root.native().size() <= bestRootLength)) continue;
        const fs::path relative = folder.lexically_relative(root);
        // An empty or '..'-led result means the folder is not below this root.
        if (relative.empty() || *relative.begin() == "..") continue;
        std::string text = driveName(ascii::upper(drive.letter)) + "\\";
        // "." is the root itself, which stays "M:\".
        if (relative != ".") {
            // u8string keeps non-ASCII names as UTF-8 bytes in the result.
            const std::u8string name = relative.u8string();
            text.append(name.begin(), name.end());
        }
        best = text;
        bestRootLength = root.native().size();
    }
    return best;
}

class MappedWin32FileSystem : public platform::Win32FileSystem {
public:
    explicit MappedWin32FileSystem(std::vector<char> letters)
        : Win32FileSystem(callsWithDrivesWithoutMedium()), letters_(std::move(letters)) {}

    ~MappedWin32FileSystem() override {
        // Leaves the trees first, so no letter being removed is the current drive.
        SetCurrentDirectoryW(homeFolder().c_str());
        for (const char letter : letters_) {
            const std::size_t index = indexOf(letter);
            forgetDriveFolder(ascii::upper(letter));
            // Only the last user resets the no-medium entry, or unmaps the letter and clears its
            // root.
            if (withoutMedium[index]) {
                if (--withoutMediumUsers[index] == 0) withoutMedium[index].reset();
            } else if (--mapped[index].users == 0) {
                unmapLetter(ascii::upper(letter));
                mapped[index].hostRoot.clear();
            }
        }
    }
    MappedWin32FileSystem(const MappedWin32FileSystem&) = delete;
    MappedWin32FileSystem& operator=(const MappedWin32FileSystem&) = delete;

private:
    std::vector<char> letters_;
};

}  // namespace

std::unique_ptr<platform::FileSystem> fileSystemWithDrives(const std::vector<MappedDrive>& drives,
                                                           const std::filesystem::path& startHostFolder) {
    (void)homeFolder();
    std::vector<char> letters;
    for (const MappedDrive& drive : drives) {
        const std::size_t index = indexOf(drive.letter);
        letters.push_back(drive.letter);
        forgetDriveFolder(ascii::upper(drive.letter));
        std::error_code error;
        // A missing root, or one that is not a folder, becomes a drive without a medium of the
        // given kind and is never mapped.
        if (!fs::is_directory(drive.hostRoot, error)) {
            withoutMedium[index] = drive.kind;
            ++withoutMediumUsers[index];
            continue;
        }
        // Wine reads a drive's label from this file in its root.
        if (!drive.volumeLabel.empty() && wineUnixFileName() != nullptr)
            std::ofstream(drive.hostRoot / ".windows-label") << drive.volumeLabel;
        // A letter already mapped to the same root is shared; no users, or a different root, maps
        // it again.
        if (mapped[index].users == 0 || mapped[index].hostRoot != drive.hostRoot) {
            mapLetter(ascii::upper(drive.letter), drive.hostRoot, drive.kind);
            mapped[index].hostRoot = drive.hostRoot;
        }
        ++mapped[index].users;
    }
    // The file system receives the letters in the caller's order; its destructor releases each one
    // counted above.
    auto files = std::make_unique<MappedWin32FileSystem>(std::move(letters));

    std::optional<std::string> start = driveFormOf(startHostFolder, drives);
    // When the start lies under no mapped root, the first drive's root is used; with no drives the
    // current directory stays as it is.
    if (!start && !drives.empty()) start = driveName(ascii::upper(drives.front().letter)) + "\\";
    if (start) SetCurrentDirectoryW(platform::wideText(*start).c_str());
    return files;
}

std::unique_ptr<platform::FileSystem> fileSystemOnTree(const TempTree& tree, std::string_view startRelative) {
    // The tree's root becomes M:; an empty startRelative starts at that root.
    return fileSystemWithDrives({{'M', tree.root()}}, tree.path(startRelative));
}

}  // namespace dorvane::testing

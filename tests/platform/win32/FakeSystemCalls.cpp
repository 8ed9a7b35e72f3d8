/*
 * Fakes the Windows calls the Win32 layer makes, all reading and writing one file-scope
 * FakeSystem. fakeCalls starts from the real SystemCalls table and swaps in these functions. Drive
 * and volume calls answer from state.drives. Folder calls reach the real system unless enterError
 * or currentFolder is set. Searches walk state.entries through the shared nextEntry cursor, and
 * file calls hand out marker handles and append each call to state.log. A test calls
 * resetFakeSystem, sets fields, acts, then reads the recorded vectors.
 */
#include "tests/platform/win32/FakeSystemCalls.h"

#include "platform/WideText.h"

#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

namespace dorvane::testing {
namespace {

// The one instance every fake uses; resetFakeSystem overwrites it whole, and fakeSystem hands it
// out by reference.
FakeSystem state;

// Marker values that are never opened; findClose counts only FakeSearch, and roleOf names FakeFile
// "old".
const HANDLE FakeSearch = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x5EA));
const HANDLE FakeFile = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0xF11E));

using platform::utf8Text;
using platform::wideText;

// A null wide string becomes empty, so optional paths can be recorded without a check.
std::string text(LPCWSTR wide) { return wide == nullptr ? std::string() : utf8Text(wide); }

// Matches "C:\" as volume reads pass it and "C:" as connection queries do, exactly and with case,
// so "c:\" finds no drive.
const FakeSystem::Drive* driveAt(LPCWSTR wideRoot) {
    if (wideRoot == nullptr) return nullptr;
    const std::string root = text(wideRoot);
    const auto found = std::find_if(state.drives.begin(), state.drives.end(), [&](const FakeSystem::Drive& d) {
        return std::string{d.letter, ':', '\\'} == root || std::string{d.letter, ':'} == root;
    });
    return found == state.drives.end() ? nullptr : &*found;
}

// Copies the text as UTF-16 and answers its length in UTF-16 units.
std::size_t copyText(const std::string& utf8, LPWSTR buffer, DWORD size) {
    const std::wstring wide = wideText(utf8);
    const std::size_t length = std::min<std::size_t>(wide.size(), size - 1);
    std::wmemcpy(buffer, wide.data(), length);
    buffer[length] = L'\0';
    return wide.size();
}

std::size_t wideLength(const std::string& utf8) { return wideText(utf8).size(); }

// Bit 0 is A, so present drives C and E give 0x14. A drive with present false keeps its bit clear
// but still answers driveType and volume reads.
DWORD WINAPI logicalDrives() {
    DWORD mask = 0;
    for (const auto& drive : state.drives)
        if (drive.present) mask |= DWORD{1} << (drive.letter - 'A');
    return mask;
}

UINT WINAPI driveType(LPCWSTR root) {
    const auto* drive = driveAt(root);
    return drive != nullptr ? drive->type : DRIVE_NO_ROOT_DIR;
}

// Root and error mode are recorded before the lookup, so failed reads are counted too. The serial,
// the length limit and the file system name are left untouched.
BOOL WINAPI volumeInformation(LPCWSTR root, LPWSTR label, DWORD labelSize, LPDWORD, LPDWORD, LPDWORD flags, LPWSTR,
                              DWORD) {
    state.volumeReads.push_back(text(root));
    state.errorModeAtVolumeReads.push_back(state.errorMode);
    const auto* drive = driveAt(root);
    if (drive == nullptr || !drive->volumeReadable) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    if (label != nullptr) copyText(drive->label, label, labelSize);
    if (flags != nullptr) *flags = drive->flags;
    return TRUE;
}

// Answers its error code directly rather than through SetLastError. A 409-unit name against a
// 260-unit buffer sets *length to 410 and returns ERROR_MORE_DATA.
DWORD WINAPI connection(LPCWSTR local, LPWSTR remote, LPDWORD length) {
    state.connectionQueries.push_back(text(local));
    const auto* drive = driveAt(local);
    if (drive == nullptr || drive->networkName.empty()) return ERROR_NOT_CONNECTED;
    if (*length < wideLength(drive->networkName) + 1) {
        *length = static_cast<DWORD>(wideLength(drive->networkName) + 1);
        return ERROR_MORE_DATA;
    }
    copyText(drive->networkName, remote, *length);
    return NO_ERROR;
}

// Hands back the previous mode, so the caller can restore it.
UINT WINAPI errorMode(UINT mode) { return std::exchange(state.errorMode, mode); }

// The mode is recorded even for an entry that fails; otherwise the real call changes the process's
// current folder.
BOOL WINAPI setCurrentDirectory(LPCWSTR path) {
    state.errorModeAtEnters.push_back(state.errorMode);
    if (state.enterError != 0) {
        SetLastError(state.enterError);
        return FALSE;
    }
    return SetCurrentDirectoryW(path);
}

// A folder held while inside: the real one, unless entering is to fail anyway.
HANDLE WINAPI openFolder(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                         DWORD flags, HANDLE hint) {
    if (state.enterError != 0) {
        SetLastError(state.enterError);
        return INVALID_HANDLE_VALUE;
    }
    state.heldFolders.push_back(text(path));
    const HANDLE folder = CreateFileW(path, access, share, security, creation, flags, hint);
    if (folder != INVALID_HANDLE_VALUE) state.heldHandles[folder] = text(path);
    return folder;
}

// The real answer, with a folder the test names reported as a reparse point.
BOOL WINAPI fileInformation(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    if (!GetFileInformationByHandle(file, information)) return FALSE;
    const auto held = state.heldHandles.find(file);
    // The path must match the one opened, text for text.
    if (held != state.heldHandles.end() && held->second == state.reparsePointFolder)
        information->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return TRUE;
}

DWORD WINAPI getCurrentDirectory(DWORD size, LPWSTR buffer) {
    if (state.currentFolder.empty()) return GetCurrentDirectoryW(size, buffer);
    const std::size_t length = wideLength(state.currentFolder);
    // A short buffer gets the needed size counting the terminator; success answers the length
    // without it.
    if (size < length + 1) return static_cast<DWORD>(length + 1);
    return static_cast<DWORD>(copyText(state.currentFolder, buffer, size));
}

// Takes the entry at nextEntry and advances; the callers check bounds first. The struct is zeroed,
// so a wideName capped at MAX_PATH - 1 stays terminated.
void fillFound(LPWIN32_FIND_DATAW found) {
    const FakeSystem::Entry& entry = state.entries[state.nextEntry++];
    *found = WIN32_FIND_DATAW{};
    found->dwFileAttributes = entry.attributes;
    // A wide name goes in as given, with no UTF-8 conversion on the way.
    if (!entry.wideName.empty()) {
        const std::size_t length = std::min<std::size_t>(entry.wideName.size(), MAX_PATH - 1);
        std::wmemcpy(found->cFileName, entry.wideName.data(), length);
        return;
    }
    copyText(entry.name, found->cFileName, MAX_PATH);
}

// Each search restarts at the first entry. searchError wins over an empty list, which fails with
// ERROR_FILE_NOT_FOUND.
HANDLE WINAPI findFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW found) {
    state.searches.push_back(text(pattern));
    state.nextEntry = 0;
    if (state.searchError != 0 || state.entries.empty()) {
        SetLastError(state.searchError != 0 ? state.searchError : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    fillFound(found);
    return FakeSearch;
}

// Past the last entry it fails with endError, so a test can end a listing with an error other than
// ERROR_NO_MORE_FILES.
BOOL WINAPI findNextFile(HANDLE, LPWIN32_FIND_DATAW found) {
    if (state.nextEntry >= state.entries.size()) {
        SetLastError(state.endError);
        return FALSE;
    }
    fillFound(found);
    return TRUE;
}

BOOL WINAPI findClose(HANDLE search) {
    if (search == FakeSearch) ++state.searchesClosed;
    return TRUE;
}

// The handle a CREATE_NEW open returns, named "temp" in the log.
const HANDLE FakeTemporary = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x7E3B));

// Writes the remembered temporary path as "<temp>", so log lines do not depend on the name the
// layer picked.
std::string shown(LPCWSTR widePath) {
    const std::string path = text(widePath);
    return !state.temporaryPath.empty() && path == state.temporaryPath ? "<temp>" : path;
}

std::string roleOf(HANDLE file) {
    if (file == FakeFile) return "old";
    return file == FakeTemporary ? "temp" : "other";
}

void note(const std::string& entry) { state.log.push_back(entry); }

bool fail(DWORD error) {
    SetLastError(error);
    return false;
}

// Echoes the path unless fullPathAnswer is set, with the same buffer protocol as
// getCurrentDirectory; the name part is always null.
DWORD WINAPI fullPathName(LPCWSTR path, DWORD size, LPWSTR buffer, LPWSTR* namePart) {
    const std::string answer = state.fullPathAnswer.empty() ? text(path) : state.fullPathAnswer;
    if (namePart != nullptr) *namePart = nullptr;
    const std::size_t length = wideLength(answer);
    if (size < length + 1) return static_cast<DWORD>(length + 1);
    return static_cast<DWORD>(copyText(answer, buffer, size));
}

DWORD WINAPI fileAttributes(LPCWSTR path) {
    state.attributeQueries.push_back(text(path));
    // With the default ERROR_FILE_NOT_FOUND, this reads as nothing at the name.
    if (state.attributesAtName == INVALID_FILE_ATTRIBUTES) SetLastError(state.attributesError);
    return state.attributesAtName;
}

// CREATE_NEW is taken as making the temporary file, and its path is remembered for shown. Any
// other creation, CREATE_ALWAYS included, opens the "old" file and is logged as "other".
HANDLE WINAPI createFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                         DWORD flags, HANDLE hint) {
    state.creates.push_back({text(path), access, share, creation, flags, security != nullptr, hint != nullptr});
    const bool making = creation == CREATE_NEW;
    if (making) state.temporaryPath = text(path);
    const char* how = making ? " CREATE_NEW" : creation == OPEN_EXISTING ? " OPEN_EXISTING" : " other";
    note("CreateFileW " + shown(path) + how);
    const DWORD error = making ? state.temporaryError : state.openError;
    if (error != 0) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // Each open of the file at the name rewinds, so reads start at bytesAtName's first byte.
    if (!making) state.readOffset = 0;
    return making ? FakeTemporary : FakeFile;
}

BOOL WINAPI fileSize(HANDLE file, PLARGE_INTEGER size) {
    note("GetFileSizeEx " + roleOf(file));
    size->QuadPart = static_cast<LONGLONG>(state.bytesAtName.size());
    return TRUE;
}

// Ten bytes read with count 4 give 4, 4, 2, then 0 with TRUE, which is how ReadFile reports the
// end.
BOOL WINAPI readFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED) {
    note("ReadFile " + roleOf(file));
    const std::size_t length = std::min<std::size_t>(count, state.bytesAtName.size() - state.readOffset);
    std::memcpy(buffer, state.bytesAtName.data() + state.readOffset, length);
    state.readOffset += length;
    *got = static_cast<DWORD>(length);
    return TRUE;
}

BOOL WINAPI writeFile(HANDLE file, LPCVOID, DWORD count, LPDWORD written, LPOVERLAPPED) {
    state.writeRequests.push_back(count);
    note("WriteFile " + roleOf(file) + " " + std::to_string(count));
    *written = 0;
    if ((file != FakeFile && file != FakeTemporary) || state.writeFails) return fail(ERROR_DISK_FULL);
    *written = std::min(count, state.writeLimit);
    return TRUE;
}

// Only logged; it does not move readOffset.
BOOL WINAPI filePointer(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER, DWORD method) {
    note("SetFilePointerEx " + roleOf(file) + " " + std::to_string(distance.QuadPart) +
         (method == FILE_BEGIN ? " FILE_BEGIN" : " other"));
    return TRUE;
}

BOOL WINAPI endOfFile(HANDLE file) {
    note("SetEndOfFile " + roleOf(file));
    return TRUE;
}

BOOL WINAPI closeHandle(HANDLE handle) {
    // Real handles, such as held folders, go to the real CloseHandle without a log line.
    if (handle != FakeFile && handle != FakeTemporary) return CloseHandle(handle);
    note("CloseHandle " + roleOf(handle));
    // A failing close of the temporary file is still logged first.
    return handle == FakeTemporary && state.temporaryCloseFails ? fail(ERROR_DISK_FULL) : TRUE;
}

std::string hex(DWORD value) {
    char text[16];
    // "0x" plus up to eight lowercase digits, e.g. 0x80, fits the 16 bytes.
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    return text;
}

BOOL WINAPI setAttributes(LPCWSTR path, DWORD attributes) {
    note("SetFileAttributesW " + shown(path) + " " + hex(attributes));
    return state.setAttributesFails ? fail(ERROR_ACCESS_DENIED) : TRUE;
}

BOOL WINAPI moveFile(LPCWSTR from, LPCWSTR to, DWORD flags) {
    note("MoveFileExW " + shown(from) + " " + shown(to) + " " + hex(flags));
    return state.moveError != 0 ? fail(state.moveError) : TRUE;
}

BOOL WINAPI deleteFile(LPCWSTR path) {
    note("DeleteFileW " + shown(path));
    return TRUE;
}

// The owner in a block of its own, which the caller gives back with LocalFree as it would the
// system's security descriptor.
DWORD WINAPI securityInfo(HANDLE handle, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID* owner, PSID*, PACL*, PACL*,
                          PSECURITY_DESCRIPTOR* descriptor) {
    note("GetSecurityInfo " + roleOf(handle));
    PSID sid = nullptr;
    if (state.reparsePointsOfAnotherUser) {
        // A fixed SID parsed from text, allocated by the system for LocalFree.
        if (!ConvertStringSidToSidA("S-1-5-21-1000-2000-3000-1001", &sid)) return GetLastError();
    } else {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return GetLastError();
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> user(size);
        const BOOL read = GetTokenInformation(token, TokenUser, user.data(), size, &size);
        CloseHandle(token);
        if (!read) return GetLastError();
        const PSID userSid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
        // LocalAlloc, so the caller's LocalFree suits both branches. owner and descriptor share
        // the block, so it is freed once.
        sid = LocalAlloc(LMEM_FIXED, GetLengthSid(userSid));
        CopySid(GetLengthSid(userSid), sid, userSid);
    }
    *owner = sid;
    *descriptor = sid;
    return ERROR_SUCCESS;
}

}  // namespace

FakeSystem& fakeSystem() { return state; }

void resetFakeSystem() { state = FakeSystem{}; }

platform::SystemCalls fakeCalls() {
    // Starting from the real table leaves every call not replaced below on the system. Each fake
    // reads state when called, so a field set after fakeCalls() still takes effect.
    platform::SystemCalls calls = platform::SystemCalls::real();
    calls.getLogicalDrives = logicalDrives;
    calls.getDriveType = driveType;
    calls.getVolumeInformation = volumeInformation;
    calls.wnetGetConnection = connection;
    calls.setErrorMode = errorMode;
    calls.setCurrentDirectory = setCurrentDirectory;
    calls.getCurrentDirectory = getCurrentDirectory;
    calls.findFirstFile = findFirstFile;
    calls.findNextFile = findNextFile;
    calls.findClose = findClose;
    calls.getFullPathName = fullPathName;
    calls.getFileAttributes = fileAttributes;
    calls.createFile = createFile;
    calls.getFileSize = fileSize;
    calls.readFile = readFile;
    calls.writeFile = writeFile;
    calls.setFilePointer = filePointer;
    calls.setEndOfFile = endOfFile;
    calls.closeHandle = closeHandle;
    calls.setFileAttributes = setAttributes;
    calls.moveFile = moveFile;
    calls.deleteFile = deleteFile;
    calls.getSecurityInfo = securityInfo;
    calls.openFolder = openFolder;
    calls.getFileInformation = fileInformation;
    return calls;
}

bool underWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // Wine's ntdll exports wine_get_version, and Windows' own does not.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace dorvane::testing

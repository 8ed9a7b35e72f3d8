/*
 * Watches one root folder and its whole subtree through a single overlapped ReadDirectoryChangesW
 * request, and maps each notice to the WatchId of the folder it happened in. watchRoot opens the
 * root and issues the first request, then gives the root an id. watchSubfolders and watchSubfolder
 * give subfolders ids keyed by their path relative to the root, held in paths_ and, folded, in
 * byPath_. wait blocks on the request's event, turns the buffer's notices into FolderChanges, and
 * reissues the request. Notices for folders without an id are dropped.
 */
#include "platform/win32/Win32FolderWatch.h"

#include "base/AsciiText.h"
#include "platform/Errors.h"
#include "platform/WideText.h"

#include <climits>

namespace dorvane::platform {
namespace {

// Creations, deletions and renames of files and folders, plus last-write changes.
constexpr DWORD Notices = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
// buffer_ is held as DWORDs, so the notices written into it start on the DWORD alignment that
// FILE_NOTIFY_INFORMATION needs.
constexpr std::size_t BufferBytes = 64 * 1024;

// An empty folder is the root itself; so root "" with "Rock" gives "Rock", and "Rock" with "Live"
// gives "Rock\Live", the relative form that notices carry.
std::string joined(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string path = folder;
    path.push_back('\\');
    path.append(name);
    return path;
}

// byPath_ keys go through this form both when stored and when looked up, so the two sides compare
// alike.
std::string folded(std::string_view path) { return ascii::lowerCopy(path); }

}  // namespace

Win32FolderWatch::Win32FolderWatch(SystemCalls calls) : calls_(calls), buffer_(BufferBytes / sizeof(DWORD)) {
    // Manual-reset and unsignalled; request resets it before each read.
    event_ = calls_.createEvent(nullptr, TRUE, FALSE, nullptr);
    if (event_ == nullptr) throw EInOutError(static_cast<int>(::GetLastError()));
}

// A pending read still writes into buffer_ and overlapped_, so it is cancelled and waited out
// (TRUE) before those members go.
Win32FolderWatch::~Win32FolderWatch() {
    if (folder_ != INVALID_HANDLE_VALUE) {
        if (pending_) {
            calls_.cancelIo(folder_, &overlapped_);
            DWORD ignored = 0;
            calls_.getOverlappedResult(folder_, &overlapped_, &ignored, TRUE);
        }
        calls_.closeHandle(folder_);
    }
    if (event_ != nullptr) calls_.closeHandle(event_);
}

WatchId Win32FolderWatch::watchRoot(std::string_view path) {
    rootPath_ = std::string(path);
    const std::wstring wide = wideText(rootPath_);
    folder_ = calls_.createFile(wide.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (folder_ == INVALID_HANDLE_VALUE) throw EInOutError(static_cast<int>(::GetLastError()));
    if (!request()) throw EInOutError(static_cast<int>(::GetLastError()));
    const WatchId root = next_++;
    // The root's relative path is "", so a notice with no backslash (an entry directly in the
    // root) maps to it.
    paths_[root] = "";
    byPath_[""] = root;
    return root;
}

bool Win32FolderWatch::request() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_;
    ::ResetEvent(event_);
    // TRUE asks for the whole subtree; pending_ records whether a completion is outstanding.
    pending_ = calls_.readDirectoryChanges(folder_, buffer_.data(), static_cast<DWORD>(BufferBytes), TRUE, Notices,
                                           nullptr, &overlapped_, nullptr) != 0;
    return pending_;
}

std::string Win32FolderWatch::pathOf(WatchId folder) const {
    const auto found = paths_.find(folder);
    // An unknown id gives "", the root's own path.
    return found == paths_.end() ? std::string() : found->second;
}

std::optional<WatchId> Win32FolderWatch::add(WatchId parent, const std::string& name) {
    const std::string path = joined(pathOf(parent), name);
    const auto known = byPath_.find(folded(path));
    // A path that already has an id keeps it, so listing a folder twice hands out no second id.
    if (known != byPath_.end()) return known->second;
    const WatchId id = next_++;
    paths_[id] = path;
    byPath_[folded(path)] = id;
    return id;
}

std::vector<WatchedSubfolder> Win32FolderWatch::watchSubfolders(WatchId folder,
                                                                const std::function<bool(std::string_view)>& wanted) {
    std::vector<WatchedSubfolder> subfolders;
    if (paths_.count(folder) == 0) return subfolders;
    // For example, root "D:\Music" and folder "Rock" give "D:\Music\Rock\*".
    const std::wstring pattern = wideText(joined(joined(rootPath_, pathOf(folder)), "*"));
    WIN32_FIND_DATAW found{};
    const HANDLE search = calls_.findFirstFile(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return subfolders;
    do {
        // A reparse point leads elsewhere; the subtree request does not follow it either.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            continue;
        const std::string name = utf8Text(found.cFileName);
        if (name == "." || name == ".." || !wanted(name)) continue;
        if (const std::optional<WatchId> id = add(folder, name)) subfolders.push_back({*id, name});
    } while (calls_.findNextFile(search, &found));
    calls_.findClose(search);
    return subfolders;
}

std::optional<WatchId> Win32FolderWatch::watchSubfolder(WatchId folder, std::string_view name) {
    // Only an existing folder that is not a reparse point gets an id.
    if (paths_.count(folder) == 0) return std::nullopt;
    const std::wstring path = wideText(joined(joined(rootPath_, pathOf(folder)), name));
    const DWORD attributes = calls_.getFileAttributes(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return std::nullopt;
    return add(folder, std::string(name));
}

void Win32FolderWatch::unwatch(WatchId folder) {
    const auto found = paths_.find(folder);
    if (found == paths_.end()) return;
    // Only this id is dropped; ids of folders below it stay.
    byPath_.erase(folded(found->second));
    paths_.erase(found);
}

bool Win32FolderWatch::noticesAllChanges(WatchId) {
    // Another machine's changes to a share reach ReadDirectoryChangesW only where the server
    // sends them, and not from every server: a network drive is walked on a clock as well.
    const std::wstring root = wideText(rootPath_.substr(0, 3));
    // A UNC root, or a drive whose first three characters (such as "D:\") name a remote drive,
    // gives false.
    return rootPath_.rfind("\\\\", 0) != 0 && calls_.getDriveType(root.c_str()) != DRIVE_REMOTE;
}

FolderChanges Win32FolderWatch::wait(std::optional<std::chrono::milliseconds> timeout) {
    FolderChanges changes;
    // With no request outstanding and none that can be issued, overflow tells the caller to
    // rescan.
    if (!pending_ && !request()) {
        changes.overflowed = true;
        return changes;
    }
    // Negative timeouts become 0, and long ones stop below INFINITE so they are never taken as a
    // wait without end.
    const DWORD milliseconds =
        timeout ? static_cast<DWORD>(std::min<long long>(std::max<long long>(timeout->count(), 0), INFINITE - 1)) : INFINITE;
    // A timeout leaves the request pending for the next call.
    if (calls_.waitForSingleObject(event_, milliseconds) != WAIT_OBJECT_0) return changes;
    DWORD bytes = 0;
    // FALSE: the event is already signalled, so there is nothing to wait for.
    const bool done = calls_.getOverlappedResult(folder_, &overlapped_, &bytes, FALSE) != 0;
    pending_ = false;
    if (!done) {
        const DWORD error = ::GetLastError();
        // Any error other than an overflow is reported as the root itself being gone.
        if (error == ERROR_NOTIFY_ENUM_DIR) changes.overflowed = true;
        else changes.changes.push_back({byPath_[""], "", FolderChangeKind::Gone, true});  // the folder given went
        request();
        return changes;
    }
    // No bytes: more changed than the buffer holds.
    if (bytes == 0) changes.overflowed = true;
    // Notices are chained by NextEntryOffset; FileNameLength counts bytes, not characters.
    // "Rock\Live\a.mp3" splits into parent "Rock\Live" and name "a.mp3".
    for (std::size_t at = 0; bytes > 0;) {
        const auto* notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(reinterpret_cast<const char*>(buffer_.data()) + at);
        const std::string path = utf8Text(std::wstring_view(notice->FileName, notice->FileNameLength / sizeof(WCHAR)));
        const std::size_t split = path.rfind('\\');
        const std::string parent = split == std::string::npos ? std::string() : path.substr(0, split);
        const std::string name = split == std::string::npos ? path : path.substr(split + 1);
        const auto folder = byPath_.find(folded(parent));
        if (folder != byPath_.end()) {
            // Written stays the kind for FILE_ACTION_MODIFIED.
            FolderChange change{folder->second, name, FolderChangeKind::Written, false};
            if (notice->Action == FILE_ACTION_ADDED || notice->Action == FILE_ACTION_RENAMED_NEW_NAME)
                change.kind = FolderChangeKind::Appeared;
            else if (notice->Action == FILE_ACTION_REMOVED || notice->Action == FILE_ACTION_RENAMED_OLD_NAME)
                change.kind = FolderChangeKind::Gone;
            changes.changes.push_back(std::move(change));
        }
        if (notice->NextEntryOffset == 0) break;
        at += notice->NextEntryOffset;
    }
    // Reissued only after the buffer is read, since the next read writes into the same buffer.
    request();
    return changes;
}

std::unique_ptr<FolderWatch> createFolderWatch() { return std::make_unique<Win32FolderWatch>(); }

}  // namespace dorvane::platform

#include "platform/win32/WindowsFileSave.h"

#include "platform/Errors.h"
#include "base/OwnedHandle.h"
#include "platform/TemporaryName.h"
#include "platform/win32/ConsoleStopRequests.h"
#include "platform/WideText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace dorvane::platform {
namespace {

constexpr DWORD CompareChunk = 64 * 1024;
// What a replaced file hands on to the one that takes its place; read-only files are refused.
constexpr DWORD HandedOnAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD RefusedAttributes =
    FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;

bool writeAll(const SystemCalls& calls, HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        DWORD written = 0;
        if (!calls.writeFile(file, bytes.data(), count, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool holdsExactly(const SystemCalls& calls, HANDLE file, std::string_view bytes) {
    LARGE_INTEGER size{};
    if (!calls.getFileSize(file, &size) || static_cast<unsigned long long>(size.QuadPart) != bytes.size())
        return false;
    std::string chunk(std::min<std::size_t>(bytes.size(), CompareChunk), '\0');
    while (!bytes.empty()) {
        const auto wanted = static_cast<DWORD>(std::min(chunk.size(), bytes.size()));
        DWORD got = 0;
        if (!calls.readFile(file, chunk.data(), wanted, &got, nullptr) || got == 0) return false;
        if (std::memcmp(chunk.data(), bytes.data(), got) != 0) return false;
        bytes.remove_prefix(got);
    }
    return true;
}

// "C:\Music\" for C:\Music\Music.m3u, "C:" for C:Music.m3u, nothing for Music.m3u.
std::wstring folderPrefixOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos) return path.substr(0, separator + 1);
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : std::wstring();
}

// CON, NUL, COM1 and their kin name devices in every folder; the system's full form of such a
// name is the device's, "\\.\CON".
bool namesDevice(const SystemCalls& calls, const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = calls.getFullPathName(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.assign(length, L'\0');
        length = calls.getFullPathName(path.c_str(), length, full.data(), nullptr);
    }
    full.resize(std::min<std::size_t>(length, full.size()));
    return std::wstring_view(full).starts_with(L"\\\\.\\");
}

struct CloseFileHandle {
    const SystemCalls* calls;
    void operator()(HANDLE handle) const { calls->closeHandle(handle); }
};

// An open file; close() says whether the system took everything written.
class OpenFile : public OwnedHandle<HANDLE, CloseFileHandle> {
public:
    OpenFile(HANDLE handle, const SystemCalls& calls)
        : OwnedHandle(handle, INVALID_HANDLE_VALUE, CloseFileHandle{&calls}), calls_(calls) {}

    bool close() { return calls_.closeHandle(release()) != FALSE; }

private:
    const SystemCalls& calls_;
};

// The file a save writes before it takes the old one's place; gone again unless it was moved.
class TemporaryFile {
public:
    TemporaryFile(const SystemCalls& calls, const std::wstring& folderPrefix, DWORD attributes) : calls_(calls) {
        // A stop from the console marks the file for removal through this handle.
        const DWORD access = GENERIC_WRITE | (ConsoleStopRequests::watched() ? DELETE : 0);
        const ConsoleStopRequests::Held held;
        for (int attempt = 0; attempt < TemporaryNameAttempts && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
            path_ = folderPrefix + wideText(temporaryFileName());
            handle_ = calls_.createFile(path_.c_str(), access, 0, nullptr, CREATE_NEW, attributes, nullptr);
            if (handle_ == INVALID_HANDLE_VALUE) error_ = ::GetLastError();
            if (handle_ == INVALID_HANDLE_VALUE && error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS)
                break;
        }
        if (handle_ == INVALID_HANDLE_VALUE)
            path_.clear();
        else
            ConsoleStopRequests::holdSaveInProgress(handle_, path_);
    }
    ~TemporaryFile() {
        const ConsoleStopRequests::Held held;
        if (handle_ != INVALID_HANDLE_VALUE) calls_.closeHandle(handle_);
        if (!path_.empty()) calls_.deleteFile(path_.c_str());
        ConsoleStopRequests::releaseSaveInProgress();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    DWORD creationError() const { return error_; }
    HANDLE get() const { return handle_; }
    const wchar_t* path() const { return path_.c_str(); }

    bool close() {
        const ConsoleStopRequests::Held held;
        ConsoleStopRequests::saveInProgressClosed();
        return calls_.closeHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != FALSE;
    }
    void moved() {
        const ConsoleStopRequests::Held held;
        path_.clear();
        ConsoleStopRequests::releaseSaveInProgress();
    }

private:
    const SystemCalls& calls_;
    std::wstring path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    DWORD error_ = 0;
};

enum class Outcome { Saved, NameChangedMeanwhile };

class WindowsFileSave {
public:
    WindowsFileSave(const SystemCalls& calls, std::string_view path, std::string_view bytes)
        : calls_(calls), shownPath_(path), path_(wideFromUtf8(path).value_or(std::wstring())), bytes_(bytes) {}

    void run() {
        // An empty text names no file, nor one that is no UTF-8; with a NUL the system would
        // read only the text before it.
        if (path_.empty() || path_.find(L'\0') != std::wstring::npos || namesDevice(calls_, path_)) refuse();
        for (int attempt = 0; attempt < SaveAttempts; ++attempt) {
            const DWORD attributes = calls_.getFileAttributes(path_.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES) {
                if (::GetLastError() != ERROR_FILE_NOT_FOUND) refuse();
                if (saveAsNewFile() == Outcome::Saved) return;
            } else if (saveOverExisting(attributes) == Outcome::Saved) {
                return;
            }
        }
        refuse();
    }

private:
    [[noreturn]] void refuse() const { throw EFCreateError(shownPath_); }

    Outcome saveOverExisting(DWORD attributes) {
        // A symbolic link or junction at the name would send the bytes elsewhere. A read-only
        // file is refused here too, as Windows refuses it, also where a host lets this user
        // replace it.
        if ((attributes & RefusedAttributes) != 0) refuse();
        // Shared with no one: a file another program holds open is refused, and no other
        // program opens it while this save runs.
        const HANDLE handle = calls_.createFile(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return Outcome::NameChangedMeanwhile;
        if (handle == INVALID_HANDLE_VALUE) refuse();
        OpenFile old(handle, calls_);
        if (holdsExactly(calls_, old.get(), bytes_)) return Outcome::Saved;
        replace(old, (attributes & HandedOnAttributes) | FILE_ATTRIBUTE_ARCHIVE);
        return Outcome::Saved;
    }

    void replace(OpenFile& old, DWORD finalAttributes) {
        TemporaryFile temporary(calls_, folderPrefixOf(path_), finalAttributes | FILE_ATTRIBUTE_HIDDEN);
        if (!temporary.isOpen()) {
            if (temporary.creationError() != ERROR_ACCESS_DENIED) refuse();
            writeInPlace(old);
            return;
        }
        if (!writeAll(calls_, temporary.get(), bytes_) || !temporary.close() || !showAs(temporary, finalAttributes))
            throw EWriteError();
        // The system moves nothing over a file open unshared, this save's own open included.
        old.close();
        if (!calls_.moveFile(temporary.path(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) throw EWriteError();
        temporary.moved();
    }

    void writeInPlace(OpenFile& old) {
        // Cut short, the file would hold neither the old bytes nor the new ones.
        const ConsoleStopRequests::Held held;
        if (!calls_.setFilePointer(old.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
            !writeAll(calls_, old.get(), bytes_) || !calls_.setEndOfFile(old.get()) || !old.close())
            throw EWriteError();
    }

    Outcome saveAsNewFile() {
        TemporaryFile temporary(calls_, folderPrefixOf(path_), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
        if (!temporary.isOpen()) refuse();
        if (!writeAll(calls_, temporary.get(), bytes_) || !temporary.close() ||
            !showAs(temporary, FILE_ATTRIBUTE_ARCHIVE))
            throw EWriteError();
        // Never over a file another program made at the name meanwhile: that one is looked at anew.
        if (!calls_.moveFile(temporary.path(), path_.c_str(), 0)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Outcome::NameChangedMeanwhile;
            throw EWriteError();
        }
        temporary.moved();
        return Outcome::Saved;
    }

    // The hidden mark keeps the file out of listings while it is written; it is taken off just
    // before the move, so that the file arrives with the attributes it is to keep.
    bool showAs(const TemporaryFile& temporary, DWORD finalAttributes) const {
        return (finalAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 ||
               calls_.setFileAttributes(temporary.path(), finalAttributes) != FALSE;
    }

    const SystemCalls& calls_;
    std::string_view shownPath_;
    std::wstring path_;
    std::string_view bytes_;
};

}  // namespace

void saveWindowsFile(const SystemCalls& calls, std::string_view path, std::string_view bytes) {
    WindowsFileSave(calls, path, bytes).run();
}

}  // namespace dorvane::platform

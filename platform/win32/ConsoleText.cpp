/*
 * Writes UTF-8 text to a Windows handle: a console gets it as UTF-16 through WriteConsoleW in
 * chunks, and anything else, such as a pipe or a file, gets the bytes unchanged through WriteFile.
 * Whether the handle is a console is decided once, when the ConsoleText is made. Each write
 * returns false on failure with errno set: EBADF for a missing handle, EPIPE when the reader has
 * gone, EIO otherwise.
 */
#include "platform/win32/ConsoleText.h"
#include "platform/WideText.h"

#include <algorithm>
#include <cerrno>
#include <string>

namespace dorvane::platform {
namespace {

// Far below what any console takes in one call.
constexpr std::size_t ConsoleChunk = 8192;

bool consoleMode(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != FALSE;
}

void setErrnoFromLastError() {
    const DWORD error = ::GetLastError();
    errno = error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? EPIPE : EIO;
}

}  // namespace

ConsoleText::ConsoleText(HANDLE handle) : handle_(handle), isConsole_(consoleMode(handle)) {}

bool ConsoleText::write(std::string_view text) const {
    if (text.empty()) return true;
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return isConsole_ ? writeToConsole(text) : writeBytes(text);
}

bool ConsoleText::writeToConsole(std::string_view text) const {
    const std::wstring wide = wideText(text);
    std::wstring_view rest(wide);
    while (!rest.empty()) {
        std::size_t count = std::min(rest.size(), ConsoleChunk);
        // A character outside the Basic Multilingual Plane stays whole within one call.
        if (count < rest.size() && rest[count - 1] >= 0xD800 && rest[count - 1] <= 0xDBFF) --count;
        DWORD written = 0;
        // A call that writes nothing counts as a failure, so the loop cannot go round without
        // progress.
        if (!::WriteConsoleW(handle_, rest.data(), static_cast<DWORD>(count), &written, nullptr) || written == 0) {
            setErrnoFromLastError();
            return false;
        }
        rest.remove_prefix(std::min<std::size_t>(written, rest.size()));
    }
    return true;
}

bool ConsoleText::writeBytes(std::string_view text) const {
    while (!text.empty()) {
        const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), MAXDWORD));
        DWORD written = 0;
        if (!::WriteFile(handle_, text.data(), count, &written, nullptr) || written == 0) {
            setErrnoFromLastError();
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace dorvane::platform

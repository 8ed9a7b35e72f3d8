#pragma once

#include <windows.h>

#include <string_view>

namespace dorvane::platform {

// UTF-8 text out to a standard stream's handle. A console takes characters, so the text goes
// there wide (WriteConsoleW) and shows every name whatever the console's code page; a file
// or a pipe gets the UTF-8 bytes themselves (WriteFile), unbuffered, so that a run stopped
// midway keeps its log so far. Safe from any thread: a stop request prints through it.
class ConsoleText {
public:
    explicit ConsoleText(HANDLE handle);

    // A console, rather than a file, a pipe or the NUL device (which _isatty takes for one).
    bool isConsole() const { return isConsole_; }
    // False, with errno set, when not all of it got out: EPIPE when a pipe's reader is gone.
    bool write(std::string_view text) const;

private:
    bool writeToConsole(std::string_view text) const;
    bool writeBytes(std::string_view text) const;

    HANDLE handle_;
    bool isConsole_;
};

}  // namespace dorvane::platform

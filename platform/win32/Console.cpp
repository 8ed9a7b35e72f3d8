#include "platform/Console.h"

#include "platform/win32/ConsoleText.h"
#include "platform/WideText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <stdio.h>

namespace dorvane::platform {
namespace {

const ConsoleText& standardOutput() {
    static const ConsoleText text(::GetStdHandle(STD_OUTPUT_HANDLE));
    return text;
}

const ConsoleText& standardError() {
    static const ConsoleText text(::GetStdHandle(STD_ERROR_HANDLE));
    return text;
}

bool hasHandle(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Lets the console read the progress line's "erase to the end of the line" as a command.
void takeTerminalSequences(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace

bool standardErrorIsTerminal() { return standardError().isConsole(); }

bool standardOutputIsTerminal() { return standardOutput().isConsole(); }

int prepareCommandLineStreams() {
    takeTerminalSequences(STD_OUTPUT_HANDLE);
    takeTerminalSequences(STD_ERROR_HANDLE);
    // Whatever still goes through the C runtime leaves as it is: no CR before LF, no buffer.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return hasHandle(STD_OUTPUT_HANDLE) ? 0 : EBADF;
}

// A console that took the sequences when the streams were readied erases a line with them;
// an older one would show them as text and gets a bare carriage return.
bool terminalErasesLines() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool writeText(std::FILE* stream, std::string_view text) {
    if (stream == stdout) return standardOutput().write(text);
    if (stream == stderr) return standardError().write(text);
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) == text.size() && !std::ferror(stream)) return true;
    if (errno == 0) errno = EIO;
    return false;
}

std::vector<std::string> programArguments(int, char*[]) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8Text(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

std::string systemErrorText(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace dorvane::platform

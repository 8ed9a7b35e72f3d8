#include "platform/Console.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dorvane::platform {
namespace {

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

}  // namespace

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool terminalErasesLines() {
    const char* terminal = std::getenv("TERM");
    return terminal != nullptr && *terminal != 0 && std::strcmp(terminal, "dumb") != 0;
}

int prepareCommandLineStreams() {
    std::signal(SIGPIPE, SIG_IGN);
    int outputError = 0;
    // open() answers the lowest free number, so the missing streams are filled in order.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (isOpen(fd)) continue;
        if (fd == STDOUT_FILENO) outputError = EBADF;
        const int held = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    return outputError;
}

bool writeText(std::FILE* stream, std::string_view text) {
    errno = 0;
    // A line-buffered stream counts a line whose flush failed as written; only its error shows.
    if (std::fwrite(text.data(), 1, text.size(), stream) == text.size() && !std::ferror(stream)) return true;
    if (errno == 0) errno = EIO;
    return false;
}

std::vector<std::string> programArguments(int argc, char* argv[]) { return {argv + std::min(argc, 1), argv + argc}; }

std::string systemErrorText(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace dorvane::platform

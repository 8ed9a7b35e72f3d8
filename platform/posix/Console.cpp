#include "platform/Console.h"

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

std::string systemErrorText(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace dorvane::platform

/*
 * Times an external command by watching a file rather than waiting for the command to exit. It
 * takes the file's stamp, spawns the command through PATH, polls the stamp every millisecond, and
 * prints the elapsed seconds once the stamp differs. A command that exits unsuccessfully, or the
 * ten-minute limit, ends the wait with 1.
 */
#include "bench/ScriptTools.h"

#include "bench/ScratchLibrary.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace dorvane::bench {
namespace {

constexpr auto GiveUpAfter = std::chrono::minutes(10);

void pause(long nanoseconds) {
    const struct timespec pause {0, nanoseconds};
    ::nanosleep(&pause, nullptr);
}

// True while the command runs; false once it has ended, ok telling whether it succeeded.
bool stillRunning(pid_t child, bool& ok) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs; once it has been reaped, later calls
    // would fail, so the caller stops asking after this returns false.
    if (::waitpid(child, &status, WNOHANG) != child) return true;
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return false;
}

}  // namespace

int timeUntilWritten(const std::string& hostPath, std::span<char*> command) {
    // The stamp is taken before spawning, so a write at any time after the start counts, even one
    // made before the first poll.
    const FileStamp before = stampOf(hostPath);
    std::vector<char*> arguments(command.begin(), command.end());
    arguments.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (const int error = ::posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ);
        error != 0) {
        std::fprintf(stderr, "cannot run %s: error %d\n", arguments[0], error);
        return 1;
    }
    bool running = true;
    bool ok = true;
    while (stampOf(hostPath) == before) {
        if (running) running = stillRunning(child, ok);
        // A command that ended without writing the file will not write it any more.
        if ((!running && !ok) || std::chrono::steady_clock::now() - start > GiveUpAfter) {
            std::fprintf(stderr, "%s was not written\n", hostPath.c_str());
            return 1;
        }
        pause(1000000);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child still running after the file appeared is waited for here, so it is reaped before the
    // result is printed.
    if (running) ::waitpid(child, nullptr, 0);
    std::printf("%.3f\n", seconds);
    return 0;
}

}  // namespace dorvane::bench

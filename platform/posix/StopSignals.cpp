#include "platform/posix/StopSignals.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvane::platform {
namespace {

constexpr std::size_t NameRoom = 256;
constexpr std::size_t FolderRoom = 4096;
constexpr std::size_t ProgramRoom = 64;

// Written only with the stop signals held, read only by their handler.
int savingFolderFd = -1;
char savingName[NameRoom];
dev_t savingDevice = 0;
ino_t savingInode = 0;
volatile sig_atomic_t saving = 0;

// The signals the handler was installed on: those of the program's list that were not ignored
// when it started. A caller that ignores one (nohup, a shell's background job) keeps it ignored.
sigset_t caughtSignals;

// Two copies, so that a signal arriving while one is written finds the other whole.
char folders[2][FolderRoom];
std::size_t folderLengths[2];
volatile sig_atomic_t shownFolder = 0;

// The same for what comes before the message.
constexpr std::size_t LeadRoom = 512;
char leads[2][LeadRoom];
std::size_t leadLengths[2];
volatile sig_atomic_t shownLead = 0;

volatile sig_atomic_t handlersInstalled = 0;

// The program's name as its messages begin, set before the handlers are.
char programName[ProgramRoom] = "dorvane";
std::size_t programNameLength = 7;

void writeAll(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeNumber(int number) {
    char digits[12];
    std::size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && at > 0);
    writeAll(digits + at, sizeof digits - at);
}

void stopNow(int signal) {
    // Only the file this save made: another run may have put its own at the name meanwhile.
    struct stat status {};
    if (saving != 0 && ::fstatat(savingFolderFd, savingName, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        status.st_dev == savingDevice && status.st_ino == savingInode)
        ::unlinkat(savingFolderFd, savingName, 0);
    static const char stopped[] = ": stopped by signal ";
    const int lead = shownLead;
    writeAll(leads[lead], leadLengths[lead]);
    writeAll(programName, programNameLength);
    writeAll(stopped, sizeof stopped - 1);
    writeNumber(signal);
    const int shown = shownFolder;
    if (folderLengths[shown] > 0) {
        writeAll(" in ", 4);
        writeAll(folders[shown], folderLengths[shown]);
    }
    writeAll("\n", 1);
    ::_exit(128 + signal);
}

}  // namespace

void holdSaveInProgress(int folderFd, std::string_view name, dev_t device, ino_t inode) {
    // A name too long to hold cannot be on disk either (NAME_MAX is 255).
    if (name.size() >= NameRoom) return;
    saving = 0;
    savingFolderFd = folderFd;
    savingDevice = device;
    savingInode = inode;
    std::memcpy(savingName, name.data(), name.size());
    savingName[name.size()] = '\0';
    saving = 1;
}

void releaseSaveInProgress() { saving = 0; }

void noteFolderReached(std::string_view folder) {
    if (handlersInstalled == 0) return;
    const int next = 1 - shownFolder;
    const std::size_t length = std::min(folder.size(), FolderRoom);
    std::memcpy(folders[next], folder.data(), length);
    folderLengths[next] = length;
    shownFolder = next;
}

void noteTextBeforeStopMessage(std::string_view text) {
    if (handlersInstalled == 0) return;
    const int next = 1 - shownLead;
    const std::size_t length = std::min(text.size(), LeadRoom);
    if (length > 0) std::memcpy(leads[next], text.data(), length);
    leadLengths[next] = length;
    shownLead = next;
}

void stopCleanlyOn(std::initializer_list<int> handled, std::string_view program) {
    programNameLength = std::min(program.size(), ProgramRoom);
    std::memcpy(programName, program.data(), programNameLength);
    sigemptyset(&caughtSignals);
    for (const int signal : handled) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaddset(&caughtSignals, signal);
    }
    struct sigaction action {};
    action.sa_handler = stopNow;
    // A second stop signal waits for the first one's handler, which never returns.
    action.sa_mask = caughtSignals;
    for (const int signal : handled)
        if (sigismember(&caughtSignals, signal) == 1) ::sigaction(signal, &action, nullptr);
    handlersInstalled = 1;
}

bool stopsCleanlyOn(int signal) { return handlersInstalled != 0 && sigismember(&caughtSignals, signal) == 1; }

void stopCleanlyOnStopRequests(std::string_view program) { stopCleanlyOn({SIGINT, SIGTERM, SIGHUP}, program); }

void stopCleanlyAtSessionEnd() { stopCleanlyOn({SIGTERM, SIGHUP}); }

bool stopRequestsWatched() { return handlersInstalled != 0; }

StopSignalsHeld::StopSignalsHeld() : held_(handlersInstalled != 0), saved_{} {
    if (!held_) return;
    ::sigprocmask(SIG_BLOCK, &caughtSignals, &saved_);
}

StopSignalsHeld::~StopSignalsHeld() {
    if (held_) ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace dorvane::platform

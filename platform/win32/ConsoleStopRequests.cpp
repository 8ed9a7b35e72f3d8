#include "platform/win32/ConsoleStopRequests.h"

#include "platform/StopSignals.h"
#include "platform/win32/ConsoleText.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace dorvane::platform {
namespace {

// The signal a Linux program gets for the same request, so both exit alike: an interrupt for
// Ctrl+C and Ctrl+Break, a hang-up for a closed console, a termination for the session's end.
constexpr int Interrupt = 2;
constexpr int HangUp = 1;
constexpr int Terminate = 15;

SRWLOCK lock = SRWLOCK_INIT;
std::atomic<bool> installed = false;
std::string programName = "dorvane";
std::string folderReached;
std::string textBeforeMessage;
HANDLE savingFile = INVALID_HANDLE_VALUE;
std::wstring savingPath;

int signalFor(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return Interrupt;
    case CTRL_CLOSE_EVENT: return HangUp;
    default: return Terminate;
    }
}

}  // namespace

void ConsoleStopRequests::watch(std::string_view program) {
    ::AcquireSRWLockExclusive(&lock);
    programName.assign(program);
    installed = true;
    ::ReleaseSRWLockExclusive(&lock);
    ::SetConsoleCtrlHandler(stop, TRUE);
}

bool ConsoleStopRequests::watched() { return installed; }

void ConsoleStopRequests::holdSaveInProgress(HANDLE file, std::wstring path) {
    savingFile = file;
    savingPath = std::move(path);
}

void ConsoleStopRequests::saveInProgressClosed() { savingFile = INVALID_HANDLE_VALUE; }

void ConsoleStopRequests::releaseSaveInProgress() {
    savingFile = INVALID_HANDLE_VALUE;
    savingPath.clear();
}

void ConsoleStopRequests::noteFolderReached(std::string_view folder) {
    ::AcquireSRWLockExclusive(&lock);
    folderReached.assign(folder);
    ::ReleaseSRWLockExclusive(&lock);
}

ConsoleStopRequests::Held::Held() { ::AcquireSRWLockExclusive(&lock); }

ConsoleStopRequests::Held::~Held() { ::ReleaseSRWLockExclusive(&lock); }

// Runs on a thread of the system's; the lock is never given back, as the program ends here.
BOOL WINAPI ConsoleStopRequests::stop(DWORD event) {
    ::AcquireSRWLockExclusive(&lock);
    if (savingFile != INVALID_HANDLE_VALUE) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        ::SetFileInformationByHandle(savingFile, FileDispositionInfo, &disposition, sizeof disposition);
    } else if (!savingPath.empty()) {
        ::DeleteFileW(savingPath.c_str());
    }
    const int signal = signalFor(event);
    std::string line = textBeforeMessage + programName + ": stopped by signal " + std::to_string(signal);
    if (!folderReached.empty()) line.append(" in ").append(folderReached);
    line.push_back('\n');
    ConsoleText(::GetStdHandle(STD_ERROR_HANDLE)).write(line);
    // Like _exit: no cleanup of the C runtime, whose locks the main thread may hold.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(128 + signal));
    return TRUE;
}

void stopCleanlyOnStopRequests(std::string_view program) { ConsoleStopRequests::watch(program); }

bool stopRequestsWatched() { return ConsoleStopRequests::watched(); }

void noteFolderReached(std::string_view folder) { ConsoleStopRequests::noteFolderReached(folder); }

void noteTextBeforeStopMessage(std::string_view text) {
    if (!ConsoleStopRequests::watched()) return;
    ::AcquireSRWLockExclusive(&lock);
    textBeforeMessage.assign(text);
    ::ReleaseSRWLockExclusive(&lock);
}

}  // namespace dorvane::platform

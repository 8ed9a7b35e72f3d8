#pragma once

#include "platform/StopSignals.h"

#include <csignal>
#include <initializer_list>
#include <string_view>

namespace dorvane::platform {

// What a program stopped by a signal must not leave behind: the file a save has made but not
// yet put in place. Only the save in progress is held; the handler removes it by name
// relative to its folder's descriptor, which is all a signal handler may safely do.
void holdSaveInProgress(int folderFd, std::string_view name);
void releaseSaveInProgress();

// On each of the signals: removes the save in progress, prints "PROGRAM: stopped by signal N
// in FOLDER" on standard error and exits with 128 + N.
void stopCleanlyOn(std::initializer_list<int> handled, std::string_view program = "dorvane");

// Keeps the signals stopCleanlyOn handles waiting while it lives, for the steps of a save that
// must not be cut in half by one (making a file and holding it, writing over a file in place).
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    bool held_;
    sigset_t saved_;
};

}  // namespace dorvane::platform

#pragma once

#include "platform/StopSignals.h"

#include <csignal>
#include <initializer_list>
#include <string_view>
#include <sys/types.h>

namespace dorvane::platform {

// What a program stopped by a signal must not leave behind: the file a save has made but not
// yet put in place. Only the save in progress is held; the handler removes it by name
// relative to its folder's descriptor, and only while the name still holds that file (device
// and inode), which is all a signal handler may safely do.
void holdSaveInProgress(int folderFd, std::string_view name, dev_t device, ino_t inode);
void releaseSaveInProgress();

// On each of the signals: removes the save in progress, prints "PROGRAM: stopped by signal N
// in FOLDER" on standard error and exits with 128 + N. A signal ignored when this is called
// stays ignored, and is not held back by StopSignalsHeld either (as sort(1) takes them).
void stopCleanlyOn(std::initializer_list<int> handled, std::string_view program = "dorvane");
// Whether stopCleanlyOn installed its handler on the signal.
bool stopsCleanlyOn(int signal);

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

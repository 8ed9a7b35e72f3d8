#pragma once

#include <string_view>

namespace dorvane::platform {

// A run stopped by a person or by the system (Ctrl+C, Ctrl+Break, a closed terminal or
// console, the end of a session) removes the save in progress, prints "PROGRAM: stopped by
// signal N in FOLDER" on standard error and exits with 128 + N, as a shell reports a program
// a signal ended: 130 for an interrupt, 129 for a hang-up, 143 for a termination.
void stopCleanlyOnStopRequests(std::string_view program);

// The window's program (POSIX): the end of the session or of the terminal stops it as above;
// Ctrl+C in the terminal that started it does what it always does.
void stopCleanlyAtSessionEnd();

// Whether stopCleanlyOnStopRequests was called, so a file system tells where it is only then.
bool stopRequestsWatched();

// Where a walk is, for the line a stopped program prints: the folder last entered.
void noteFolderReached(std::string_view folder);

// What the stop message is written after, such as the sequence that wipes a progress line
// the program has drawn; empty when nothing needs wiping. Longer texts are cut.
void noteTextBeforeStopMessage(std::string_view text);

}  // namespace dorvane::platform

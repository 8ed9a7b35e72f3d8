#pragma once

#include <initializer_list>
#include <string_view>

namespace dorvane::platform {

// The ways a program is stopped from outside, named for what happened: the system gives each
// its own number (POSIX: SIGINT, SIGTERM, SIGHUP).
enum class StopRequest {
    Interrupted,  // Ctrl+C at the terminal
    Ended,        // asked to end: kill, cron's or the session's end, a shutdown
    HungUp,       // the terminal or the session is gone
};

// From now on each of these stops the program cleanly: the save in progress is removed, the
// folder the walk had reached is named on standard error after PROGRAM, and the exit status
// says which one it was.
void stopCleanlyOn(std::initializer_list<StopRequest> handled, std::string_view program = "dorvane");

}  // namespace dorvane::platform

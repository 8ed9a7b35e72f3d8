// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string_view>

namespace dorvane::cli {

// Where a run on the command line prints, and what the program knows of those streams.
struct ProgramStreams {
    std::FILE* output = stdout;
    std::FILE* errors = stderr;
    // A person watches errors on a terminal: the progress line is drawn there.
    bool errorsOnTerminal = false;
    // The run log lands on a terminal too, so the progress line is wiped before each log line.
    bool outputOnTerminal = false;
    // The name every message begins with, as the program was installed.
    std::string_view programName = "dorvane";
    // The terminal erases a line on "ESC [K"; a dumb one gets a bare "\r" and spaces, as rsync does.
    bool terminalErases = true;
};

}  // namespace dorvane::cli

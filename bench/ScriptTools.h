#pragma once

#include <span>
#include <string>

namespace dorvane::bench {

// Runs the command and prints the seconds from just before its start until the file is written
// (made, replaced or changed), as bench/window_walk.sh times a walk; the command may end at once
// (a key sent to the window) or only after the walk (the command line). 0 once the file is
// written, 1 when the command fails or ten minutes pass without it.
int timeUntilWritten(const std::string& hostPath, std::span<char*> command);

}  // namespace dorvane::bench

#pragma once

#include "platform/posix/SystemCalls.h"

#include <cstddef>

namespace dorvane::bench {

// What the program asked of the host since the bench started. readdir is left out: it hands
// out entries a batch read has fetched, and both the program and the floors read every entry.
struct CallTally {
    std::size_t calls = 0;
    // Calls that write, rename, remove or create a file, or change its owner or permissions.
    std::size_t changes = 0;
};

// The host's own calls, each counted on its way through.
platform::SystemCalls countedCalls();
CallTally callTally();

}  // namespace dorvane::bench

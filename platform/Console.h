#pragma once

namespace dorvane::platform {

// Whether the program's standard error goes to a terminal a person watches, so progress may
// be redrawn in place there and is left out of a file or a pipe.
bool standardErrorIsTerminal();

}  // namespace dorvane::platform

#include "platform/Console.h"

#include <unistd.h>

namespace dorvane::platform {

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace dorvane::platform

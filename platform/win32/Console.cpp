#include "platform/Console.h"

#include <io.h>
#include <stdio.h>

namespace dorvane::platform {

bool standardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace dorvane::platform

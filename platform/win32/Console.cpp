#include "platform/Console.h"

#include <cstring>
#include <io.h>
#include <stdio.h>

namespace dorvane::platform {

bool standardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

bool standardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

// A console without virtual terminal processing shows the erase sequence as text.
bool terminalErasesLines() { return false; }

int prepareCommandLineStreams() { return 0; }

std::string systemErrorText(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace dorvane::platform

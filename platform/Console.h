#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// Whether the program's standard error goes to a terminal a person watches, so progress may
// be redrawn in place there and is left out of a file or a pipe.
bool standardErrorIsTerminal();
// Whether the run log on standard output lands on a terminal, where it shares the screen
// with the progress line.
bool standardOutputIsTerminal();

// Whether the terminal takes the sequence that erases the rest of a line; a dumb one (TERM
// "dumb" or unset) is given a bare carriage return and spaces.
bool terminalErasesLines();

// Readies the standard streams for a run on the command line: a write into a pipe whose
// reader has gone fails (EPIPE) instead of killing the program, standard output goes out a
// line at a time so a run that is killed keeps its log so far, and a standard stream the
// program was started without is held on /dev/null, so that no playlist it opens takes that
// number. Answers the system's error number when standard output was missing, else 0.
int prepareCommandLineStreams();

// Writes UTF-8 text to a standard stream: on a Windows console as the console's own
// characters, anywhere else as the bytes themselves. False, with errno set, when not all of it
// got out (EPIPE when the reader has gone).
bool writeText(std::FILE* stream, std::string_view text);

// The program's arguments in UTF-8, as the user typed them: on Windows read wide from the
// system, where main's own arguments would hold the ANSI code page's stand-ins.
std::vector<std::string> programArguments(int argc, char* argv[]);

// The system's own words for an error number, as its tools print them.
std::string systemErrorText(int errorNumber);

}  // namespace dorvane::platform

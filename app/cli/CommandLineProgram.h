#pragma once

#include "app/form/FormStartup.h"

#include <cstdio>
#include <span>
#include <string_view>

namespace dorvane::cli {

struct ProgramStreams {
    std::FILE* output = stdout;
    std::FILE* errors = stderr;
    bool errorsOnTerminal = false;
};

// Runs a command given on the command line through the form, as the window would after
// opening FOLDER: 0 on success, 1 after an error, 2 for arguments or settings it cannot read.
int runCommandLine(std::span<const std::string_view> arguments, const form::FileSystemFactory& makeFileSystem,
                   const ProgramStreams& streams);

}  // namespace dorvane::cli

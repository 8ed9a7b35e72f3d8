#pragma once

#include "app/cli/ProgramStreams.h"
#include "app/form/FormStartup.h"
#include "platform/FolderWatch.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace dorvane::cli {

using FolderWatchFactory = std::function<std::unique_ptr<platform::FolderWatch>()>;

// Runs a command given on the command line through the form, as the window would after
// opening FOLDER: 0 on success, 1 after an error, 2 for arguments or settings it cannot read,
// 141 when the reader of the run log went away (as a program killed by SIGPIPE ends). With
// --watch it stays (WatchCommand.h), watching through what makeFolderWatch gives.
int runCommandLine(std::span<const std::string_view> arguments, const form::SystemFactory& makeSystem,
                   const ProgramStreams& streams,
                   const FolderWatchFactory& makeFolderWatch = platform::createFolderWatch);

// The program's entry with arguments: readies the standard streams, then runs the command
// over this machine's file system and the user's choices, with progress where standard error is a terminal.
int commandLineMain(int argc, char* argv[], std::string_view programName);

}  // namespace dorvane::cli

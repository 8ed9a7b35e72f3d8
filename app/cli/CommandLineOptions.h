#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dorvane::cli {

enum class Command { ListOne, ListAll, Help, Version };

struct CommandLineOptions {
    Command command = Command::Help;
    std::string folder;
    bool dryRun = false;
    bool extendedHeader = false;
    bool keepGoing = false;
    bool flatGroups = false;
    std::optional<char> groupSeparator;
    std::optional<std::string> mask;  // the file list's patterns, "*.flac;*.ogg"
    // --watch: after the run, keep the playlists in step; a round waits for `settle` of quiet
    // and, where changes send no notice, the whole command runs every `poll`.
    bool watch = false;
    std::chrono::milliseconds settle{2000};
    std::chrono::milliseconds poll{10 * 60 * 1000};
    std::string usageProblem;  // empty when the arguments were understood
};

// Reads the arguments that follow the program's name.
CommandLineOptions parseCommandLine(std::span<const std::string_view> arguments);

// How to call the program, for --help; programName is the name it was installed as.
std::string usageText(std::string_view programName);

}  // namespace dorvane::cli

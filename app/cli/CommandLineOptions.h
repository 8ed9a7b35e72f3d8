#pragma once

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
    std::string usageProblem;  // empty when the arguments were understood
};

// Reads the arguments that follow the program's name.
CommandLineOptions parseCommandLine(std::span<const std::string_view> arguments);

// How to call the program, for --help; programName is the name it was installed as.
std::string usageText(std::string_view programName);

}  // namespace dorvane::cli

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
    std::optional<char> groupSeparator;
    std::string usageProblem;  // empty when the arguments were understood
};

// Reads the arguments that follow the program's name.
CommandLineOptions parseCommandLine(std::span<const std::string_view> arguments);

std::string_view usageText();

}  // namespace dorvane::cli

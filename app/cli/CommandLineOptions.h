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
    bool naturalOrder = false;
    std::optional<std::string> collation;  // the locale names sort in, "fr_FR.UTF-8"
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

// The name, the version and the licence, for --version.
std::string versionText(std::string_view programName);

// The exit codes, which --help and the manual page list.
namespace exit_code {
inline constexpr int Succeeded = 0;
inline constexpr int Failed = 1;
inline constexpr int NotUnderstood = 2;
// --keep-going finished the run but passed over folders, each reported.
inline constexpr int FoldersPassedOver = 3;
}  // namespace exit_code

}  // namespace dorvane::cli

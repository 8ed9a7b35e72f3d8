#include "app/cli/CommandLineOptions.h"

#include "platform/UserSettings.h"

namespace dorvane::cli {
namespace {

constexpr std::string_view SeparatorOption = "--separator";
constexpr std::string_view MaskOption = "--mask";

std::optional<Command> commandNamed(std::string_view word) {
    if (word == "list-one") return Command::ListOne;
    if (word == "list-all") return Command::ListAll;
    if (word == "--help" || word == "-h") return Command::Help;
    if (word == "--version") return Command::Version;
    return std::nullopt;
}

CommandLineOptions problem(std::string text) {
    CommandLineOptions options;
    options.usageProblem = std::move(text);
    return options;
}

bool isSeparator(std::string_view text) { return text == "/" || text == "\\"; }

// "--name VALUE" or "--name=VALUE": the value, consuming the next argument for the first form.
std::optional<std::string_view> optionValue(std::span<const std::string_view> arguments, std::size_t& i,
                                            std::string_view name) {
    std::string_view value = arguments[i].substr(name.size());
    if (value.empty() && i + 1 < arguments.size()) return arguments[++i];
    if (value.starts_with('=')) return value.substr(1);
    return std::nullopt;
}

}  // namespace

CommandLineOptions parseCommandLine(std::span<const std::string_view> arguments) {
    if (arguments.empty()) return problem("no command given");
    const std::optional<Command> command = commandNamed(arguments.front());
    if (!command) return problem("unknown command \"" + std::string(arguments.front()) + "\"");

    CommandLineOptions options;
    options.command = *command;
    const bool takesFolder = *command == Command::ListOne || *command == Command::ListAll;
    bool folderGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--dry-run") {
            options.dryRun = true;
        } else if (!optionsEnded && argument == "--keep-going") {
            options.keepGoing = true;
        } else if (!optionsEnded && argument == "--extm3u") {
            options.extendedHeader = true;
        } else if (!optionsEnded && argument == "--flat-groups") {
            options.flatGroups = true;
        } else if (!optionsEnded && (argument == MaskOption || argument.starts_with("--mask="))) {
            const std::optional<std::string_view> value = optionValue(arguments, i, MaskOption);
            if (!value) return problem("--mask needs patterns such as \"*.mp3;*.flac\"");
            if (!platform::isFileMask(*value))
                return problem("--mask takes patterns separated by \";\", not \"" + std::string(*value) + "\"");
            options.mask = std::string(*value);
        } else if (!optionsEnded && argument.starts_with(SeparatorOption)) {
            std::string_view value = argument.substr(SeparatorOption.size());
            if (value.empty() && i + 1 < arguments.size()) value = arguments[++i];
            else if (value.starts_with('=')) value.remove_prefix(1);
            else return problem("--separator needs \"/\" or \"\\\"");
            if (!isSeparator(value)) return problem("--separator takes \"/\" or \"\\\", not \"" + std::string(value) + "\"");
            options.groupSeparator = value.front();
        } else if (!optionsEnded && argument.starts_with('-') && argument.size() > 1) {
            return problem("unknown option \"" + std::string(argument) + "\"");
        } else if (takesFolder && !folderGiven) {
            options.folder = argument;
            folderGiven = true;
        } else {
            return problem("unexpected argument \"" + std::string(argument) + "\"");
        }
    }
    if (takesFolder && !folderGiven) return problem("a FOLDER is needed");
    return options;
}

std::string usageText(std::string_view programName) {
    const std::string name(programName);
    return "usage: " + name + " list-one|list-all [--dry-run] [--keep-going] [--extm3u] [--flat-groups]\n"
           "       " + std::string(name.size(), ' ') + "                   [--mask PATTERNS] [--separator /|\\] FOLDER\n"
           "       " + name + " --help | --version\n" +
           (name == "dorvane" ? "Without arguments dorvane opens its window.\n" : "") +
           "  list-one FOLDER    a playlist in FOLDER and in each of its subfolders,\n"
           "                     and a group playlist of theirs in FOLDER\n"
           "  list-all FOLDER    list-one for every subfolder of FOLDER\n"
           "  --dry-run          print the run log only; write nothing\n"
           "  --keep-going       report a folder that cannot be listed or saved and go on;\n"
           "                     exit 1 at the end\n"
           "  --extm3u           begin every playlist with a #EXTM3U line\n"
           "  --flat-groups      group playlists list the tracks, not the subfolders' playlists\n"
           "  --mask PATTERNS    the files a playlist lists, \"*.mp3;*.flac\" (default *.mp3)\n"
           "  --separator /|\\    what group lines put between folder and playlist\n"
#ifdef _WIN32
           // Windows has its own drives and one separator: no table of drives to read.
           "FOLDER is a folder in Windows form (D:\\Music); the run log goes to standard\n"
           "output. DORVANE_EXTM3U=1, DORVANE_FLAT_GROUPS=1 and DORVANE_MASK work as for the\n"
           "window.\n";
#else
           "FOLDER is a host path (/srv/music) or a drive path (M:\\Jazz); the run log goes\n"
           "to standard output. DORVANE_DRIVES, DORVANE_SEPARATOR, DORVANE_EXTM3U=1,\n"
           "DORVANE_FLAT_GROUPS=1 and DORVANE_MASK work as for the window.\n";
#endif
}

}  // namespace dorvane::cli

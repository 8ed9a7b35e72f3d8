/*
 * Turns the words that follow the program's name into a CommandLineOptions, and builds the --help
 * and --version texts. parseCommandLine takes the first word as the command, then walks the rest
 * once: each known option sets its field, a value option takes its value joined by "=" or as the
 * next word, and the first plain word is the folder of list-one and list-all. The first problem
 * met ends the walk with a default CommandLineOptions whose usageProblem holds the message.
 */
#include "app/cli/CommandLineOptions.h"

#include "ProgramIdentity.h"
#include "platform/UserSettings.h"

#include <charconv>

namespace dorvane::cli {
namespace {

// Matched below by prefix alone, so "--separatorx" reaches the separator's own message, not
// "unknown option".
constexpr std::string_view SeparatorOption = "--separator";
constexpr std::string_view MaskOption = "--mask";
constexpr std::string_view CollationOption = "--collation";

// Only the first word is looked up here, so "--help" later in the line is an unknown option.
std::optional<Command> commandNamed(std::string_view word) {
    if (word == "list-one") return Command::ListOne;
    if (word == "list-all") return Command::ListAll;
    if (word == "--help" || word == "-h") return Command::Help;
    if (word == "--version") return Command::Version;
    return std::nullopt;
}

// Every failure returns through here; the other fields keep their defaults, the command Help among
// them.
CommandLineOptions problem(std::string text) {
    CommandLineOptions options;
    options.usageProblem = std::move(text);
    return options;
}

// A number of seconds or minutes such as "2" or "0.5", within a week; nothing for any other text.
std::optional<std::chrono::milliseconds> durationOf(std::string_view text, double millisecondsPerUnit) {
    double value = 0;
    // The fixed format takes plain decimals only, so "1e3" fails, and end must reach the text's
    // end, so "2s" fails too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The negated test also turns away a NaN, which compares false with everything; "-0" passes as
    // zero.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0)) return std::nullopt;
    const double milliseconds = value * millisecondsPerUnit;
    // The cap of a week is 604800000 milliseconds whichever the unit; it also turns away any
    // infinity and keeps the cast below within a long long.
    if (milliseconds > 7.0 * 24 * 3600 * 1000) return std::nullopt;
    // Rounds to the nearest millisecond: "0.5" seconds gives 500, while "0.0001" seconds gives 0.1
    // + 0.5, cast down to 0.
    return std::chrono::milliseconds(static_cast<long long>(milliseconds + 0.5));
}

// Both are one character, so front() below is the whole value.
bool isSeparator(std::string_view text) { return text == "/" || text == "\\"; }

// "--name VALUE" or "--name=VALUE": the value, consuming the next argument for the first form.
std::optional<std::string_view> optionValue(std::span<const std::string_view> arguments, std::size_t& i,
                                            std::string_view name) {
    // arguments[i] must begin with name; what follows it is the joined value, if any.
    std::string_view value = arguments[i].substr(name.size());
    // The next word is taken whatever it is, so "--mask --dry-run" makes "--dry-run" the mask.
    if (value.empty() && i + 1 < arguments.size()) return arguments[++i];
    // "--mask=" yields an empty value, not nothing; a bare name with no word after it yields
    // nothing.
    if (value.starts_with('=')) return value.substr(1);
    return std::nullopt;
}

}  // namespace

CommandLineOptions parseCommandLine(std::span<const std::string_view> arguments) {
    // An empty list, or a first word that is no command, fails before any option is read.
    if (arguments.empty()) return problem("no command given");
    const std::optional<Command> command = commandNamed(arguments.front());
    if (!command) return problem("unknown command \"" + std::string(arguments.front()) + "\"");

    CommandLineOptions options;
    options.command = *command;
    // Help and Version take no folder, so a plain word after them is unexpected, while options
    // after them are still read.
    const bool takesFolder = *command == Command::ListOne || *command == Command::ListAll;
    bool folderGiven = false;
    // After "--" every word, even "-x" or a second "--", is a plain word, so a folder whose name
    // starts with '-' can be given.
    bool optionsEnded = false;
    // The defaults cannot show whether the user typed these, and only typed values must be paired
    // with --watch after the loop.
    bool settleGiven = false;
    bool pollGiven = false;
    // A repeated option is read again, and its last value stands.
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
        } else if (!optionsEnded && argument == "--natural-order") {
            options.naturalOrder = true;
        } else if (!optionsEnded && (argument == CollationOption || argument.starts_with("--collation="))) {
            const std::optional<std::string_view> value = optionValue(arguments, i, CollationOption);
            // "--collation=" gives an empty value, turned away here as no locale.
            if (!value || value->empty()) return problem("--collation needs a locale such as fr_FR.UTF-8");
            options.collation = std::string(*value);
        } else if (!optionsEnded && (argument == MaskOption || argument.starts_with("--mask="))) {
            const std::optional<std::string_view> value = optionValue(arguments, i, MaskOption);
            if (!value) return problem("--mask needs patterns such as \"*.mp3;*.flac\"");
            // An empty text from fileMaskProblem means the patterns are accepted.
            if (const std::string maskProblem = platform::fileMaskProblem(*value); !maskProblem.empty())
                return problem("--mask: " + maskProblem);
            options.mask = std::string(*value);
        } else if (!optionsEnded && argument == "--watch") {
            options.watch = true;
        } else if (!optionsEnded && (argument == "--settle" || argument.starts_with("--settle="))) {
            const std::optional<std::string_view> value = optionValue(arguments, i, "--settle");
            // Seconds: "2" is 2000 ms; zero is allowed here, unlike for --poll.
            const auto settle = value ? durationOf(*value, 1000) : std::nullopt;
            if (!settle) return problem("--settle takes a number of seconds such as 2 or 0.5");
            options.settle = *settle;
            settleGiven = true;
        } else if (!optionsEnded && (argument == "--poll" || argument.starts_with("--poll="))) {
            const std::optional<std::string_view> value = optionValue(arguments, i, "--poll");
            const auto poll = value ? durationOf(*value, 60 * 1000) : std::nullopt;
            // Minutes: "0.5" is 30000 ms; zero, including a value that rounds to 0 ms, is turned
            // away.
            if (!poll || poll->count() == 0) return problem("--poll takes a number of minutes such as 10");
            options.poll = *poll;
            pollGiven = true;
        } else if (!optionsEnded && argument.starts_with(SeparatorOption)) {
            std::string_view value = argument.substr(SeparatorOption.size());
            // The same two forms as optionValue, written out because the test above matched any
            // word starting with the name.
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
    // Checked after the loop, so the folder may come before or after the options.
    if (takesFolder && !folderGiven) return problem("a FOLDER is needed");
    if ((settleGiven || pollGiven) && !options.watch)
        return problem(std::string(settleGiven ? "--settle" : "--poll") + " goes with --watch");
    return options;
}

// Builds the help text from the name the program was called by; the line about the window appears
// only when that name is "dorvane", and the platform chooses the collation, poll, FOLDER and
// exit-status paragraphs.
std::string usageText(std::string_view programName) {
    const std::string name(programName);
    // Spaces as wide as the name keep the continued lines under the first line's options.
    const std::string indent(name.size(), ' ');
    return "usage: " + name + " list-one|list-all [--dry-run] [--keep-going] [--extm3u] [--flat-groups]\n"
           "       " + indent + "                   [--mask PATTERNS] [--separator /|\\] [--natural-order]\n"
           "       " + indent + "                   [--collation LOCALE] [--watch [--settle SECONDS] [--poll MINUTES]]\n"
           "       " + indent + "                   FOLDER\n"
           "       " + name + " --help | --version\n" +
           (name == "dorvane" ? "Without arguments dorvane opens its window.\n" : "") +
           "  list-one FOLDER    a playlist in FOLDER and in each of its subfolders,\n"
           "                     and a group playlist of theirs in FOLDER\n"
           "  list-all FOLDER    list-one for every subfolder of FOLDER\n"
           "  --dry-run          print the run log only; write nothing\n"
           "  --keep-going       report a folder that cannot be listed or saved and go on\n"
           "  --extm3u           begin every playlist with a #EXTM3U line\n"
           "  --flat-groups      group playlists list the tracks, not the subfolders' playlists\n"
           "  --mask PATTERNS    the files a playlist lists, \"*.mp3;*.flac\" (default *.mp3)\n"
           "  --separator /|\\    what group lines put between folder and playlist\n"
           "  --natural-order    numbers in names sort as numbers: Track 9 before Track 10\n"
#ifdef _WIN32
           // Windows sorts as the user's locale says, with no variables in between.
           "  --collation LOCALE sort names as LOCALE does (fr-FR or fr_FR.UTF-8), not as\n"
           "                     the user's own (Region settings); for runs as another user\n"
#else
           "  --collation LOCALE sort names as LOCALE does (fr_FR.UTF-8), not as LC_ALL,\n"
           "                     LC_COLLATE or LANG says; for runs from cron or systemd\n"
#endif
           "  --watch            after the run, stay and keep the playlists in step with\n"
           "                     the folders; each round's log follows a line \"== WHEN FOLDER\"\n"
           "  --settle SECONDS   quiet to wait for after a change (default 2)\n"
#ifdef _WIN32
           "  --poll MINUTES     on a network drive, whose other users' changes may send no\n"
           "                     notice, run the whole command this often too (default 10)\n"
#else
           "  --poll MINUTES     where changes send no notice (network, FUSE), run the\n"
           "                     whole command this often (default 10)\n"
#endif
#ifdef _WIN32
           // Windows has its own drives and one separator: no table of drives to read.
           "FOLDER is a folder in Windows form (D:\\Music); the run log goes to standard\n"
           "output. DORVANE_EXTM3U=1, DORVANE_FLAT_GROUPS=1, DORVANE_MASK,\n"
           "DORVANE_NATURAL_ORDER=1 and DORVANE_COLLATION work as for the window.\n"
#else
           "FOLDER is a host path (/srv/music) or a drive path (M:\\Jazz); the run log goes\n"
           "to standard output. DORVANE_DRIVES, DORVANE_SEPARATOR, DORVANE_EXTM3U=1,\n"
           "DORVANE_FLAT_GROUPS=1, DORVANE_MASK, DORVANE_NATURAL_ORDER=1 and\n"
           "DORVANE_COLLATION work as for the window.\n"
#endif
           "Exit status: 0 done; 1 an error stopped the run; 2 arguments or settings not\n"
#ifdef _WIN32
           "understood; 3 done with --keep-going, folders passed over; 130 stopped by\n"
           "Ctrl+C or Ctrl+Break, 129 by a closed console, 143 by the end of the session;\n"
           "141 the reader of standard output left.\n";
#else
           "understood; 3 done with --keep-going, folders passed over; 130, 143 or 129\n"
           "stopped by SIGINT, SIGTERM or SIGHUP; 141 the reader of standard output left.\n";
#endif
}

// Joins the given name with ProgramVersion and the fixed licence lines.
std::string versionText(std::string_view programName) {
    return std::string(programName) + " (Dorvane) " + std::string(ProgramVersion) +
           "\nCopyright (c) 2026 quendrix\n"
           "License MIT: <https://opensource.org/license/mit>.\n"
           "This is free software: you are free to change and redistribute it.\n";
}

}  // namespace dorvane::cli

#include "app/cli/CommandLineProgram.h"

#include "app/cli/CommandLineOptions.h"
#include "app/cli/PrintingView.h"
#include "app/cli/WatchCommand.h"
#include "app/cli/WatchFirstFileSystem.h"
#include "ProgramIdentity.h"
#include "base/AsciiText.h"
#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatch.h"
#include "platform/StopSignals.h"
#include "playlist/FolderPath.h"
#include "playlist/LostLineWarning.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace dorvane::cli {
namespace {

using exit_code::Failed;
using exit_code::FoldersPassedOver;
using exit_code::NotUnderstood;
using exit_code::Succeeded;
// What a shell reports for a program that SIGPIPE ended: the reader has all it wanted.
constexpr int ReaderGone = 128 + 13;

bool isDrivePath(std::string_view text) { return playlist::driveLetterOf(text) != 0; }

void print(std::FILE* stream, std::string_view text) { platform::writeText(stream, text); }

playlist::PlaylistStyle styleFor(const CommandLineOptions& options, playlist::PlaylistStyle style) {
    if (options.extendedHeader) style.extendedHeader = true;
    if (options.flatGroups) style.flatGroups = true;
    if (options.groupSeparator) style.groupSeparator = *options.groupSeparator;
    return style;
}

// The system's error number when what was printed to the stream did not all get out, else
// 0; errorSoFar is errno as the printing left it, which a failed line of its own set.
int flushError(std::FILE* stream, int errorSoFar = 0) {
    errno = 0;
    if (std::fflush(stream) == 0 && !std::ferror(stream)) return 0;
    if (errno != 0) return errno;
    return errorSoFar != 0 ? errorSoFar : EIO;
}

int outputFailed(const ProgramStreams& streams, int errorNumber) {
    if (errorNumber == EPIPE) return ReaderGone;
    print(streams.errors, std::string(streams.programName) + ": standard output: " +
                              platform::systemErrorText(errorNumber) + "\n");
    return Failed;
}

int printed(const ProgramStreams& streams, std::string_view text) {
    errno = 0;
    print(streams.output, text);
    const int error = flushError(streams.output, errno);
    return error == 0 ? Succeeded : outputFailed(streams, error);
}

// The options stand in for the variables they name before the form first reads a folder, so
// the file list holds what --mask matches from the start.
form::SystemFactory withOptions(const form::SystemFactory& makeSystem, const CommandLineOptions& options) {
    return [&makeSystem, &options] {
        form::StartingSystem system = makeSystem();
        platform::UserSettings& settings = system.choices.settings;
        if (options.mask) settings.mask = *options.mask;
        const bool orderAsked = options.naturalOrder || options.collation;
        if (options.naturalOrder) settings.naturalOrder = true;
        if (options.collation) {
            if (!platform::hasCollation(*options.collation))
                throw EConfigurationError("--collation: cannot read \"" + *options.collation +
                                          "\" (a locale this system sorts in, such as fr_FR.UTF-8)");
            settings.collation = *options.collation;
        }
        if (orderAsked) system.choices.collation = platform::collationOf(settings);
        return system;
    };
}

// The user hears once per run of every line a player will lose, on standard error, where the
// run log on standard output stays the window's.
void warnAboutLostLines(const std::vector<playlist::LineLostToPlayers>& lines, const ProgramStreams& streams) {
    std::string text;
    for (std::string line : playlist::lostLineWarning(lines)) {
        // "Players skip ..." after the name reads "dorvane: players skip ..."; "VLC" stays.
        if (!line.starts_with(' ')) {
            if (line.size() > 1 && ascii::lower(line[1]) == line[1]) line[0] = ascii::lower(line[0]);
            text.append(streams.programName).append(": ");
        }
        text.append(line).append("\n");
    }
    print(streams.errors, text);
}

bool hasDrive(platform::FileSystem& fileSystem, char letter) {
    for (const platform::DriveInfo& drive : fileSystem.presentDrives())
        if (drive.letter == ascii::upper(letter)) return true;
    return false;
}

// The system would say only "I/O error 15"; the user needs the letter and the choice.
std::string noDriveText(platform::FileSystem& fileSystem, char letter) {
    std::string text = std::string("no drive ") + ascii::upper(letter) + ": (the drives are";
    const std::vector<platform::DriveInfo> drives = fileSystem.presentDrives();
    for (std::size_t i = 0; i < drives.size(); ++i) text.append(i == 0 ? " " : ", ").append(1, drives[i].letter).append(":");
    if (drives.empty()) text.append(" none");
    return text + "; DORVANE_DRIVES maps letters to folders)";
}

}  // namespace

int runCommandLine(std::span<const std::string_view> arguments, const form::SystemFactory& makeSystem,
                   const ProgramStreams& streams, const FolderWatchFactory& makeFolderWatch) {
    const std::string name(streams.programName);
    const CommandLineOptions options = parseCommandLine(arguments);
    if (!options.usageProblem.empty()) {
        print(streams.errors, name + ": " + options.usageProblem + "\nTry '" + name + " --help'.\n");
        return NotUnderstood;
    }
    if (options.command == Command::Help) return printed(streams, usageText(name));
    if (options.command == Command::Version) return printed(streams, versionText(name));

    WatchingView view(streams);
    // A watching run lists each folder only once it is watched (see WatchFirstFileSystem).
    WatchFirstFileSystem* watchFirst = nullptr;
    const form::SystemFactory withChoices = withOptions(makeSystem, options);
    const form::SystemFactory system = [&]() -> form::StartingSystem {
        form::StartingSystem chosen = withChoices();
        if (!options.watch) return chosen;
        auto files = std::make_unique<WatchFirstFileSystem>(std::move(chosen.fileSystem));
        watchFirst = files.get();
        chosen.fileSystem = std::move(files);
        return chosen;
    };
    const form::StartedForm started =
        form::startForm(view, system, [&view](form::Tdorvf& form) { view.attach(form); });
    // A setting the program cannot read is the user's to mend, like an argument.
    if (!started.form && started.settingsUnreadable) print(streams.errors, "Try '" + name + " --help'.\n");
    if (!started.form) return started.settingsUnreadable ? NotUnderstood : Failed;
    form::Tdorvf& form = *started.form;

    if (const char letter = playlist::driveLetterOf(options.folder); letter != 0 && !hasDrive(*started.fileSystem, letter)) {
        print(streams.errors, name + ": " + noDriveText(*started.fileSystem, letter) + "\n");
        return Failed;
    }
    if (isDrivePath(options.folder))
        form.openFolder(options.folder);
    else
        form.openHostFolder(options.folder);
    if (view.errorShown()) return Failed;

    form.setPlaylistStyle(styleFor(options, form.playlistStyle()));
    form.setKeepGoing(options.keepGoing);
    form.setRunLogWarns(false);
    if (!options.dryRun) form.genecbClick();
    const auto finishRun = [&] {
        view.finishProgress();
        const int error = view.outputError() != 0 ? view.outputError() : flushError(streams.output);
        if (error != 0) return outputFailed(streams, error);
        warnAboutLostLines(form.linesLostToPlayers(), streams);
        if (const int passedOver = form.passedOverCount(); passedOver > 0)
            print(streams.errors, name + ": " + std::to_string(passedOver) +
                                      (passedOver == 1 ? " folder was" : " folders were") + " passed over\n");
        if (form.commandEndedByError()) return Failed;
        if (form.passedOverCount() > 0) return FoldersPassedOver;
        return view.errorShown() ? Failed : Succeeded;
    };
    if (options.watch) {
        std::unique_ptr<platform::FolderWatch> watch;
        try {
            watch = makeFolderWatch();
        } catch (const Exception& error) {
            view.showErrorBoxFor(error.message(), error);
            return Failed;
        }
        if (!watch || watchFirst == nullptr) return Failed;
        return watchCommand(form, *watchFirst, view, options, streams, *watch, finishRun);
    }
    if (options.command == Command::ListOne)
        form.lstcbClick();
    else
        form.lstallClick();
    return finishRun();
}

int commandLineMain(int argc, char* argv[], std::string_view programName) {
    // A run stopped from the terminal or by cron's end leaves no half-written playlist behind.
    platform::stopCleanlyOnStopRequests(programName);
    const int outputError = platform::prepareCommandLineStreams();
    const ProgramStreams streams{stdout, stderr, platform::standardErrorIsTerminal(),
                                 platform::standardOutputIsTerminal(), programName,
                                 platform::terminalErasesLines()};
    if (outputError != 0) return outputFailed(streams, outputError);
    const std::vector<std::string> given = platform::programArguments(argc, argv);
    const std::vector<std::string_view> arguments(given.begin(), given.end());
    return runCommandLine(arguments, form::thisMachine, streams);
}

}  // namespace dorvane::cli

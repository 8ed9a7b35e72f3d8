#include "app/cli/CommandLineProgram.h"

#include "app/cli/CommandLineOptions.h"
#include "app/cli/PrintingView.h"
#include "app/cli/WatchCommand.h"
#include "ProgramIdentity.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatch.h"
#include "platform/StopSignals.h"
#include "playlist/FolderPath.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace dorvane::cli {
namespace {

constexpr int Succeeded = 0;
constexpr int Failed = 1;
constexpr int NotUnderstood = 2;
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
        if (options.mask) system.choices.settings.mask = *options.mask;
        return system;
    };
}

// Every player reads a playlist line beginning with "#" as a comment, and no spelling of the
// name survives all of them; the user hears of such files once per run.
void warnAboutCommentNames(const std::vector<std::string>& paths, const ProgramStreams& streams) {
    if (paths.empty()) return;
    std::string text = std::string(streams.programName) + ": players skip playlist lines beginning with \"#\"; not played:";
    for (const std::string& path : paths) text.append("\n  ").append(path);
    print(streams.errors, text + "\n");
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
    if (options.command == Command::Version) return printed(streams, std::string(ProgramVersion) + "\n");

    WatchingView view(streams);
    const form::StartedForm started = form::startForm(view, withOptions(makeSystem, options),
                                                      [&view](form::Tdorvf& form) { view.attach(form); });
    // A setting the program cannot read is the user's to mend, like an argument.
    if (!started.form) return started.settingsUnreadable ? NotUnderstood : Failed;
    form::Tdorvf& form = *started.form;

    if (isDrivePath(options.folder))
        form.openFolder(options.folder);
    else
        form.openHostFolder(options.folder);
    if (view.errorShown()) return Failed;

    form.setPlaylistStyle(styleFor(options, form.playlistStyle()));
    form.setKeepGoing(options.keepGoing);
    if (!options.dryRun) form.genecbClick();
    const auto finishRun = [&] {
        view.finishProgress();
        const int error = view.outputError() != 0 ? view.outputError() : flushError(streams.output);
        if (error != 0) return outputFailed(streams, error);
        warnAboutCommentNames(form.namesPlayersTakeForComments(), streams);
        if (const int passedOver = form.passedOverCount(); passedOver > 0)
            print(streams.errors, name + ": " + std::to_string(passedOver) +
                                      (passedOver == 1 ? " folder was" : " folders were") + " passed over\n");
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
        if (!watch) return Failed;
        return watchCommand(form, *started.fileSystem, view, options, streams, *watch, finishRun);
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
                                 platform::standardOutputIsTerminal(), programName};
    if (outputError != 0) return outputFailed(streams, outputError);
    const std::vector<std::string> given = platform::programArguments(argc, argv);
    const std::vector<std::string_view> arguments(given.begin(), given.end());
    return runCommandLine(arguments, form::thisMachine, streams);
}

}  // namespace dorvane::cli

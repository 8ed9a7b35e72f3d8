#include "app/cli/CommandLineProgram.h"

#include "app/cli/CommandLineOptions.h"
#include "app/cli/PrintingView.h"
#include "playlist/FolderPath.h"

#include <cstdio>
#include <string>
#include <vector>

namespace dorvane::cli {
namespace {

constexpr int Succeeded = 0;
constexpr int Failed = 1;
constexpr int NotUnderstood = 2;

// A setting the program cannot read is the user's to mend, like an argument.
bool isSettingsFailure(const std::string& failureClass) { return failureClass == "EConfigurationError"; }

bool isDrivePath(std::string_view text) { return playlist::driveLetterOf(text) != 0; }

void print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

playlist::PlaylistStyle styleFor(const CommandLineOptions& options, playlist::PlaylistStyle style) {
    if (options.extendedHeader) style.extendedHeader = true;
    if (options.flatGroups) style.flatGroups = true;
    if (options.groupSeparator) style.groupSeparator = *options.groupSeparator;
    return style;
}

// The options stand in for the variables they name before the form first reads a folder, so
// the file list holds what --mask matches from the start.
form::FileSystemFactory withOptions(const form::FileSystemFactory& makeFileSystem, const CommandLineOptions& options) {
    return [&makeFileSystem, &options] {
        std::unique_ptr<platform::FileSystem> fileSystem = makeFileSystem();
        if (options.mask) {
            platform::UserSettings settings = fileSystem->userSettings();
            settings.mask = *options.mask;
            fileSystem->setUserSettings(settings);
        }
        return fileSystem;
    };
}

// Every player reads a playlist line beginning with "#" as a comment, and no spelling of the
// name survives all of them; the user hears of such files once per run.
void warnAboutCommentNames(const std::vector<std::string>& paths, std::FILE* errors) {
    if (paths.empty()) return;
    std::string text = "dorvane: players skip playlist lines beginning with \"#\"; not played:";
    for (const std::string& path : paths) text.append("\n  ").append(path);
    print(errors, text + "\n");
}

}  // namespace

int runCommandLine(std::span<const std::string_view> arguments, const form::FileSystemFactory& makeFileSystem,
                   const ProgramStreams& streams) {
    const CommandLineOptions options = parseCommandLine(arguments);
    if (!options.usageProblem.empty()) {
        print(streams.errors, "dorvane: " + options.usageProblem + "\n");
        print(streams.errors, usageText());
        return NotUnderstood;
    }
    if (options.command == Command::Help) {
        print(streams.output, usageText());
        return Succeeded;
    }
    if (options.command == Command::Version) {
        print(streams.output, std::string(ProgramVersion) + "\n");
        return Succeeded;
    }

    PrintingView view(streams.output, streams.errors, streams.errorsOnTerminal);
    const form::StartedForm started = form::startForm(view, withOptions(makeFileSystem, options),
                                                      [&view](form::Tdorvf& form) { view.attach(form); });
    if (!started.form) return isSettingsFailure(started.failureClass) ? NotUnderstood : Failed;
    form::Tdorvf& form = *started.form;

    if (isDrivePath(options.folder))
        form.openFolder(options.folder);
    else
        form.openHostFolder(options.folder);
    if (view.errorShown()) return Failed;

    form.setPlaylistStyle(styleFor(options, form.playlistStyle()));
    if (!options.dryRun) form.genecbClick();
    if (options.command == Command::ListOne)
        form.lstcbClick();
    else
        form.lstallClick();
    view.finishProgress();
    std::fflush(streams.output);
    warnAboutCommentNames(form.namesPlayersTakeForComments(), streams.errors);
    return view.errorShown() ? Failed : Succeeded;
}

}  // namespace dorvane::cli

#include "app/cli/CommandLineProgram.h"

#include "app/cli/CommandLineOptions.h"
#include "app/cli/PrintingView.h"
#include "ProgramIdentity.h"
#include "playlist/FolderPath.h"

namespace dorvane::cli {
namespace {

constexpr int Succeeded = 0;
constexpr int Failed = 1;
constexpr int NotUnderstood = 2;

bool isDrivePath(std::string_view text) { return playlist::driveLetterOf(text) != 0; }

void print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

playlist::PlaylistStyle styleFor(const CommandLineOptions& options, playlist::PlaylistStyle style) {
    if (options.extendedHeader) style.extendedHeader = true;
    if (options.groupSeparator) style.groupSeparator = *options.groupSeparator;
    return style;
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
    const form::StartedForm started =
        form::startForm(view, makeFileSystem, [&view](form::Tdorvf& form) { view.attach(form); });
    // A setting the program cannot read is the user's to mend, like an argument.
    if (!started.form) return started.settingsUnreadable ? NotUnderstood : Failed;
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
    return view.errorShown() ? Failed : Succeeded;
}

}  // namespace dorvane::cli

#pragma once

#include "app/cli/CommandLineOptions.h"
#include "app/cli/PrintingView.h"
#include "app/cli/ProgramStreams.h"
#include "app/cli/WatchFirstFileSystem.h"
#include "app/form/dorvu.h"
#include "platform/FolderWatch.h"

#include <functional>

namespace dorvane::cli {

// The printing view of a watching command line: while a round walks, the notices waiting
// are read at each of the form's event passes, so the playlists the round writes are known
// for its own and the system's queue of notices never fills during a long round.
class WatchingView : public PrintingView {
public:
    using PrintingView::PrintingView;
    void setEventPass(std::function<void()> pass) { pass_ = std::move(pass); }
    void runEventPass() override {
        if (pass_) pass_();
    }

private:
    std::function<void()> pass_;
};

// --watch: runs the command on the open folder once, then keeps its playlists in step with
// the library until a stop signal ends the program (or the folder goes away, 1). The watches
// below the folder are set up beside the first run, which lists no folder before it is
// watched. finishRun is what the command line does after a run; a result other than 0 or 1
// ends the watch with it.
int watchCommand(form::Tdorvf& form, WatchFirstFileSystem& fileSystem, WatchingView& view,
                 const CommandLineOptions& options, const ProgramStreams& streams, platform::FolderWatch& watch,
                 const std::function<int()>& finishRun);

}  // namespace dorvane::cli

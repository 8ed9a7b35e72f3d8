#pragma once

#include "app/cli/ProgramStreams.h"
#include "app/form/FormView.h"
#include "app/form/dorvu.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace dorvane::cli {

// The form's view on a command line: the run log line for line on one stream, errors as the
// error box words them on the other, and there too the progress line, redrawn in place when a
// person watches a terminal. Like a window's screen, the terminal shows a new progress text at
// most once a frame: the form's passes come no more often. A log line that cannot be written
// stops the command that is running. An error the system gave a reason for is followed by the
// host's path and that reason: (/srv/music/x/x.m3u: Permission denied).
class PrintingView : public form::FormView {
public:
    explicit PrintingView(const ProgramStreams& streams);

    // Prints each line the run log gains from now on.
    void attach(form::Tdorvf& form);
    // Ends the progress line.
    void finishProgress();
    bool errorShown() const { return errorShown_; }
    // The system's error number for the run log that could not be written, 0 while it could.
    int outputError() const { return outputError_; }

    void showChanges(const form::ViewChanges& changes) override;
    void checkedChanged(form::ControlId, bool) override {}
    void focusControl(form::ControlId) override {}
    int labelTextWidth(form::ControlId, std::string_view text) override { return static_cast<int>(text.size()); }
    void setBusyCursor(bool) override {}
    void runEventPass() override {}
    // Only a person watching the progress needs it drawn no more often than a screen shows;
    // otherwise every step is a pass, so each folder's log lines go out before the next folder.
    form::PassSchedule::Clock::duration screenFrame() override {
        return showProgress_ ? form::PassSchedule::Clock::duration(std::chrono::milliseconds(16))
                             : form::PassSchedule::Clock::duration::zero();
    }
    void requestQuit() override {}
    void showErrorBox(std::string_view text) override;
    void showStartupFailure(std::string_view text) override;
    void showErrorBoxFor(std::string_view text, const Exception& error) override;
    void showStartupFailureFor(std::string_view text, const Exception& error) override;

private:
    void printLogLines(int from);
    void drawProgress();
    void eraseProgress();
    // What takes the cursor to the line's start with the progress drawn there wiped.
    std::string wipeText() const;
    void printError(std::string_view text, const Exception* cause);
    void printMessage(std::string_view text, const Exception* cause);

    std::FILE* log_;
    std::FILE* messages_;
    bool showProgress_;
    bool logSharesTerminal_;
    bool terminalErases_;
    std::string programName_;
    bool errorShown_ = false;
    int outputError_ = 0;
    std::string progress_;
    bool progressPending_ = false;
    bool progressDrawn_ = false;
    std::size_t drawnLength_ = 0;
    const playlist::LineBuffer* runLog_ = nullptr;
};

}  // namespace dorvane::cli

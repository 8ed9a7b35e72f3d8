#pragma once

#include "app/form/FormView.h"
#include "app/form/dorvu.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace dorvane::cli {

// The form's view on a command line: the run log line for line on one stream, errors as the
// error box words them on the other, and there too the progress line, redrawn in place when
// a person watches a terminal. Like a window's screen, the terminal shows a new progress
// text at most once a frame: the form's passes come no more often.
class PrintingView : public form::FormView {
public:
    PrintingView(std::FILE* log, std::FILE* messages, bool showProgress);

    // Prints each line the run log gains from now on.
    void attach(form::Tdorvf& form);
    // Ends the progress line.
    void finishProgress();
    bool errorShown() const { return errorShown_; }

    void showChanges(const form::ViewChanges& changes) override;
    void checkedChanged(form::ControlId, bool) override {}
    void focusControl(form::ControlId) override {}
    int labelTextWidth(form::ControlId, std::string_view text) override { return static_cast<int>(text.size()); }
    void setBusyCursor(bool) override {}
    void runEventPass() override {}
    form::PassSchedule::Clock::duration screenFrame() override { return std::chrono::milliseconds(16); }
    void requestQuit() override {}
    void showErrorBox(std::string_view text) override;
    void showStartupFailure(std::string_view text) override;

private:
    void drawProgress(std::string_view text);
    void printLine(std::FILE* stream, std::string_view text);

    std::FILE* log_;
    std::FILE* messages_;
    bool showProgress_;
    bool errorShown_ = false;
    bool progressDrawn_ = false;
    const playlist::LineBuffer* runLog_ = nullptr;
};

}  // namespace dorvane::cli

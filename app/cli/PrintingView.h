#pragma once

#include "app/form/FormView.h"
#include "app/form/dorvu.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace dorvane::cli {

// The form's view on a command line: the run log line for line on one stream, errors as the
// error box words them on the other, and there too the progress line, redrawn in place at
// most once a screen frame, when a person watches a terminal.
class PrintingView : public form::FormView {
public:
    PrintingView(std::FILE* log, std::FILE* messages, bool showProgress);

    // Prints each line the run log gains from now on.
    void attach(form::Tdorvf& form);
    // Draws the last progress text and ends its line.
    void finishProgress();
    bool errorShown() const { return errorShown_; }

    void captionChanged(std::string_view) override {}
    void labelTextChanged(form::ControlId label, std::string_view text) override;
    void checkedChanged(form::ControlId, bool) override {}
    void focusControl(form::ControlId) override {}
    int labelTextWidth(form::ControlId, std::string_view text) override { return static_cast<int>(text.size()); }
    void setBusyCursor(bool) override {}
    void processPendingEvents() override {}
    void requestQuit() override {}
    void showErrorBox(std::string_view text) override;
    void showStartupFailure(std::string_view text) override;

private:
    void drawProgress();
    void printLine(std::FILE* stream, std::string_view text);

    std::FILE* log_;
    std::FILE* messages_;
    bool showProgress_;
    bool errorShown_ = false;
    std::string progress_;
    bool progressPending_ = false;
    bool progressDrawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace dorvane::cli

#pragma once

#include "app/form/FormView.h"
#include "playlist/LineBuffer.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dorvane::testing {

// A view that shows nothing and notes everything the form asked of it, in order.
class RecordingView : public form::FormView {
public:
    void showChanges(const form::ViewChanges& changes) override;
    void checkedChanged(form::ControlId box, bool checked) override;
    void focusControl(form::ControlId control) override;
    int labelTextWidth(form::ControlId label, std::string_view text) override;
    void setBusyCursor(bool busy) override;
    void announce(std::string_view text) override { announcements.emplace_back(text); }
    void runEventPass() override;
    form::PassSchedule::Clock::duration screenFrame() override { return frame; }
    std::optional<form::PassSchedule> runLogSchedule() const override { return runLogRefreshes; }
    void requestQuit() override { ++quitRequests; }
    void showErrorBox(std::string_view text) override;
    void showStartupFailure(std::string_view text) override { startupFailures.emplace_back(text); }

    const std::string& label(form::ControlId id) const;

    // The run log the view draws from; without one the log's notices are only counted.
    const playlist::LineBuffer* runLogLines = nullptr;

    std::string caption;
    std::map<form::ControlId, std::string> labels;
    std::vector<std::string> updates;  // "caption", "cursdl M:\\Music" (a label and its text), "genecb", "focus genecb"
    std::vector<std::string> modelsShown;  // "fllb", "drlb", ... each time the view redrew one
    std::vector<std::string> shownLog;     // the run log as the view shows it
    std::vector<std::string> errorBoxes;
    std::vector<std::string> announcements;  // what a screen reader was told to say
    std::vector<std::string> startupFailures;
    std::vector<bool> busyCursor;
    bool checked = false;
    int quitRequests = 0;
    int pendingEventSteps = 0;  // event passes the form let run
    int changesShown = 0;       // showChanges calls
    int runLogShows = 0;        // of those, the ones that redrew the run log
    int pixelsPerCharacter = 6;
    // Zero: no screen, every walk step is a pass.
    form::PassSchedule::Clock::duration frame{};
    std::optional<form::PassSchedule> runLogRefreshes;
    // What a user does the next time a walk lets events run; it runs once.
    std::function<void()> onPendingEvents;
    // Runs at every event pass, after onPendingEvents.
    std::function<void()> onEveryPass;
    // Runs each time the view redraws the run log, as a slow redraw takes time.
    std::function<void()> onRunLogShown;
    // What a user does while the error box is open.
    std::function<void()> onErrorBox;
};

}  // namespace dorvane::testing

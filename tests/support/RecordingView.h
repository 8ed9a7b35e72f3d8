#pragma once

#include "app/form/FormView.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dorvane::testing {

// A view that shows nothing and notes everything the form asked of it, in order.
class RecordingView : public form::FormView {
public:
    void captionChanged(std::string_view text) override;
    void labelTextChanged(form::ControlId label, std::string_view text) override;
    void checkedChanged(form::ControlId box, bool checked) override;
    void focusControl(form::ControlId control) override;
    int labelTextWidth(form::ControlId label, std::string_view text) override;
    void setBusyCursor(bool busy) override;
    void processPendingEvents() override;
    void actionFinished() override { ++actionsFinished; }
    void requestQuit() override { ++quitRequests; }
    void showErrorBox(std::string_view text) override;
    void showStartupFailure(std::string_view text) override { startupFailures.emplace_back(text); }

    const std::string& label(form::ControlId id) const;

    std::string caption;
    std::map<form::ControlId, std::string> labels;
    std::vector<std::string> updates;  // "caption", "cursdl M:\\Music" (a label and its text), "genecb", "focus genecb"
    std::vector<std::string> errorBoxes;
    std::vector<std::string> startupFailures;
    std::vector<bool> busyCursor;
    bool checked = false;
    int quitRequests = 0;
    int pendingEventSteps = 0;
    int actionsFinished = 0;
    int pixelsPerCharacter = 6;
    // What a user does the next time a walk lets events run; it runs once.
    std::function<void()> onPendingEvents;
    // What a user does while the error box is open.
    std::function<void()> onErrorBox;
};

}  // namespace dorvane::testing

#include "tests/support/RecordingView.h"

#include <utility>

namespace dorvane::testing {

void RecordingView::captionChanged(std::string_view text) {
    caption = text;
    updates.emplace_back("caption");
}

void RecordingView::labelTextChanged(form::ControlId label, std::string_view text) {
    labels[label] = text;
    updates.push_back(std::string(form::controlDescription(label).name) + " " + std::string(text));
}

void RecordingView::checkedChanged(form::ControlId box, bool isChecked) {
    checked = isChecked;
    updates.emplace_back(form::controlDescription(box).name);
}

void RecordingView::focusControl(form::ControlId control) {
    updates.push_back("focus " + std::string(form::controlDescription(control).name));
}

int RecordingView::labelTextWidth(form::ControlId, std::string_view text) {
    return static_cast<int>(text.size()) * pixelsPerCharacter;
}

void RecordingView::setBusyCursor(bool busy) { busyCursor.push_back(busy); }

void RecordingView::processPendingEvents() {
    ++pendingEventSteps;
    if (!onPendingEvents) return;
    auto action = std::exchange(onPendingEvents, nullptr);
    action();
}

void RecordingView::showErrorBox(std::string_view text) {
    errorBoxes.emplace_back(text);
    if (!onErrorBox) return;
    auto action = std::exchange(onErrorBox, nullptr);
    action();
}

const std::string& RecordingView::label(form::ControlId id) const {
    static const std::string none;
    const auto found = labels.find(id);
    return found == labels.end() ? none : found->second;
}

}  // namespace dorvane::testing

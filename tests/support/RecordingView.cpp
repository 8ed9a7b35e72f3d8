/*
 * Records, in order, what the form asks of a view, and draws nothing. showChanges copies the
 * caption, the followed label texts, the names of redrawn models and the run log's lines into
 * public fields for the test to check. The event-pass and error-box calls run the test's callbacks
 * at the moments a user could act. The run log is copied only when runLogLines has been set.
 */
#include "tests/support/RecordingView.h"

#include <utility>

namespace dorvane::testing {

void RecordingView::showChanges(const form::ViewChanges& changes) {
    ++changesShown;
    if (changes.caption) {
        caption = *changes.caption;
        updates.emplace_back("caption");
    }
    // Only these three labels are followed; a text change on any other label is neither stored nor
    // noted in updates.
    for (const form::ControlId label : {form::ControlId::cursdl, form::ControlId::seldirl, form::ControlId::dfl}) {
        if (!changes.labelText(label)) continue;
        labels[label] = *changes.labelText(label);
        updates.push_back(std::string(form::controlDescription(label).name) + " " + *changes.labelText(label));
    }
    for (const form::ControlDescription& control : form::controlTable())
        if (changes.modelChanged(control.id)) modelsShown.emplace_back(control.name);
    // Without a run-log change, runLogShows, onRunLogShown and shownLog all stay untouched.
    if (changes.runLog.kind == form::RunLogChange::Kind::None) return;
    ++runLogShows;
    if (onRunLogShown) onRunLogShown();
    if (!runLogLines) return;
    int first = changes.runLog.firstAppended;
    if (changes.runLog.kind == form::RunLogChange::Kind::Rebuilt) {
        shownLog.clear();
        first = 0;
    }
    for (int i = first; i < runLogLines->count(); ++i) shownLog.push_back(runLogLines->line(i));
}

void RecordingView::checkedChanged(form::ControlId box, bool isChecked) {
    checked = isChecked;
    updates.emplace_back(form::controlDescription(box).name);
}

void RecordingView::focusControl(form::ControlId control) {
    updates.push_back("focus " + std::string(form::controlDescription(control).name));
}

int RecordingView::labelTextWidth(form::ControlId, std::string_view text) {
    // Width is characters times pixelsPerCharacter, e.g. 10 characters at the default 6 give 60
    // pixels.
    return static_cast<int>(text.size()) * pixelsPerCharacter;
}

void RecordingView::setBusyCursor(bool busy) { busyCursor.push_back(busy); }

void RecordingView::runEventPass() {
    ++pendingEventSteps;
    // exchange empties the callback before calling it, so it runs at most once, and it may set a
    // new one for a later pass.
    if (onPendingEvents) std::exchange(onPendingEvents, nullptr)();
    if (onEveryPass) onEveryPass();
}

void RecordingView::showErrorBox(std::string_view text) {
    errorBoxes.emplace_back(text);
    if (!onErrorBox) return;
    // Cleared before it runs, so a nested error box raised by the action is recorded but does not
    // run it again.
    auto action = std::exchange(onErrorBox, nullptr);
    action();
}

const std::string& RecordingView::label(form::ControlId id) const {
    // An unknown label reads as an empty string; the static outlives the call, so the returned
    // reference stays valid.
    static const std::string none;
    const auto found = labels.find(id);
    return found == labels.end() ? none : found->second;
}

}  // namespace dorvane::testing

#include "app/form/ViewPacing.h"

#include "app/form/ControlTable.h"
#include "app/form/FormView.h"

#include <utility>

namespace dorvane::form {
namespace {

// The lists and the drive box draw a model of the form's; labels and memos show texts.
constexpr bool drawsModel(ControlKind kind) {
    return kind == ControlKind::DirectoryList || kind == ControlKind::FileList || kind == ControlKind::DriveBox;
}

}  // namespace

bool ViewChanges::empty() const {
    if (caption || models.any() || runLog.kind != RunLogChange::Kind::None) return false;
    for (const auto& text : labelTexts)
        if (text) return false;
    return true;
}

ViewPacing::ViewPacing(FormView& view) : view_(view), runLogRefreshes_(view.runLogSchedule()) {}

void ViewPacing::captionChanged(std::string_view caption) {
    held_.caption = std::string(caption);
    changed();
}

void ViewPacing::labelChanged(ControlId label, std::string_view text) {
    held_.labelTexts[static_cast<std::size_t>(label)] = std::string(text);
    changed();
}

void ViewPacing::modelChanged(ControlId control) {
    held_.models.set(static_cast<std::size_t>(control));
    changed();
}

void ViewPacing::linesAppended(int index) {
    if (held_.runLog.kind == RunLogChange::Kind::None) held_.runLog = {RunLogChange::Kind::Appended, index};
    changed();
}

void ViewPacing::linesRebuilt() {
    held_.runLog = {RunLogChange::Kind::Rebuilt, 0};
    changed();
}

void ViewPacing::showEverything(std::string_view caption,
                                std::initializer_list<std::pair<ControlId, std::string_view>> labelTexts) {
    held_.caption = std::string(caption);
    for (const auto& [label, text] : labelTexts) held_.labelTexts[static_cast<std::size_t>(label)] = std::string(text);
    for (const ControlDescription& control : controlTable())
        if (drawsModel(control.kind)) held_.models.set(static_cast<std::size_t>(control.id));
    held_.runLog = {RunLogChange::Kind::Rebuilt, 0};
    changed();
}

void ViewPacing::changed() {
    if (!holding_) showHeld(true);
}

// A walk changes the caption, the labels, the lists and the log for every subfolder, and
// drawing each change on its own cost the window more than the walk; between passes they
// wait and are shown together, just before the waiting events run.
void ViewPacing::walkStep() {
    const Clock::time_point start = now();
    if (eventPasses_.due(start)) {
        showHeld(false);
        view_.runEventPass();
        eventPasses_.ran(start, now(), view_.screenFrame());
    }
    holding_ = true;
}

void ViewPacing::showHeld(bool ended) {
    holding_ = false;
    ViewChanges changes = std::exchange(held_, {});
    const RunLogChange log = std::exchange(changes.runLog, {});
    if (!runLogRefreshes_) changes.runLog = log;
    if (!changes.empty()) view_.showChanges(changes);
    if (!runLogRefreshes_ || log.kind == RunLogChange::Kind::None) return;

    const Clock::time_point start = now();
    if (!ended && !runLogRefreshes_->due(start)) {
        held_.runLog = log;
        return;
    }
    ViewChanges logOnly;
    logOnly.runLog = log;
    view_.showChanges(logOnly);
    runLogRefreshes_->ran(start, now(), view_.screenFrame());
}

}  // namespace dorvane::form

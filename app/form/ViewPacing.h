#pragma once

#include "app/form/ControlTable.h"
#include "app/form/PassSchedule.h"
#include "app/form/ViewChanges.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace dorvane::form {

class FormView;

// Decides when the view is told what changed. Outside a walk every change is shown at once;
// from a walk's first step on, changes are gathered and shown once per event pass, which
// comes on the screen's schedule, and all that is left when the entry point ends. A view
// whose run log is slower to redraw than the rest names a schedule of its own for it.
class ViewPacing {
public:
    using Clock = PassSchedule::Clock;

    explicit ViewPacing(FormView& view);

    // Tests make time pass as they like.
    void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

    void captionChanged(std::string_view caption);
    void labelChanged(ControlId label, std::string_view text);
    void modelChanged(ControlId control);
    void linesAppended(int index);
    void linesRebuilt();
    // A view attached late is told everything at once.
    void showEverything(std::string_view caption,
                        std::initializer_list<std::pair<ControlId, std::string_view>> labelTexts);

    // A walk lets pending events run: a pass when one is due, and holding from now on.
    void walkStep();
    // An entry point is done: whatever waits is shown.
    void actionFinished() { showHeld(true); }

private:
    void changed();
    void showHeld(bool ended);
    Clock::time_point now() const { return clock_ ? clock_() : Clock::now(); }

    FormView& view_;
    std::function<Clock::time_point()> clock_;
    bool holding_ = false;
    ViewChanges held_;
    PassSchedule eventPasses_ = PassSchedule::eventPass();
    std::optional<PassSchedule> runLogRefreshes_;
};

}  // namespace dorvane::form

#pragma once

#include "app/form/ControlTable.h"
#include "platform/Errors.h"
#include "app/form/PassSchedule.h"
#include "app/form/ViewChanges.h"

#include <optional>
#include <string_view>

namespace dorvane::form {

// What the form needs of a skin: a toolkit's window, or a printer on a command line. The
// form decides what to show and when; a view only shows it.
class FormView {
public:
    virtual ~FormView() = default;

    // What changed since the last time, the models to be drawn from the form's own.
    virtual void showChanges(const ViewChanges& changes) = 0;
    virtual void checkedChanged(ControlId box, bool checked) = 0;
    virtual void focusControl(ControlId control) = 0;
    // The width in pixels of a text in the label's font, as the label would draw it.
    virtual int labelTextWidth(ControlId label, std::string_view text) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // Said by a screen reader at once, the focus staying where it is; a view without one
    // ignores it.
    virtual void announce(std::string_view) {}

    // Lets the waiting events run and returns when none is left; never waits. The form calls
    // it during a walk when its schedule says a pass is due.
    virtual void runEventPass() = 0;
    // How often the view's screen shows a new picture; zero for a view without a screen,
    // whose every walk step is a pass.
    virtual PassSchedule::Clock::duration screenFrame() { return {}; }
    // A run log that costs more to redraw than the rest names its own, slower schedule.
    virtual std::optional<PassSchedule> runLogSchedule() const { return std::nullopt; }
    // Posts the end of the program; the event loop ends once control is back in it.
    virtual void requestQuit() = 0;

    // The error box: caption "Dorvane by quendrix", stop icon, OK; blocks until dismissed.
    virtual void showErrorBox(std::string_view text) = 0;
    // The box of a failed start-up, captioned "Application Error".
    virtual void showStartupFailure(std::string_view text) = 0;

    // The same two boxes for the error that gave their text. A view that has room for more
    // than the box's words may add what the system said (Exception::hostPath, systemReason);
    // a window shows the box alone.
    virtual void showErrorBoxFor(std::string_view text, const Exception&) { showErrorBox(text); }
    virtual void showStartupFailureFor(std::string_view text, const Exception&) { showStartupFailure(text); }
};

}  // namespace dorvane::form

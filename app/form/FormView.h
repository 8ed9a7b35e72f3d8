#pragma once

#include "app/form/ControlTable.h"
#include "platform/Errors.h"

#include <string_view>

namespace dorvane::form {

// What the form needs of a skin: a toolkit's window, or a printer on a command line. The
// form decides; a view only shows. The models draw through their own observers.
class FormView {
public:
    virtual ~FormView() = default;

    virtual void captionChanged(std::string_view caption) = 0;
    // A label's text (cursdl, seldirl, dfl), bytes as the form holds them, "&" still in.
    virtual void labelTextChanged(ControlId label, std::string_view text) = 0;
    virtual void checkedChanged(ControlId box, bool checked) = 0;
    virtual void focusControl(ControlId control) = 0;
    // The width in pixels of a text in the label's font, as the label would draw it.
    virtual int labelTextWidth(ControlId label, std::string_view text) = 0;
    virtual void setBusyCursor(bool busy) = 0;

    // Lets the waiting events run and returns when none is left; never waits. A window may
    // take them at most once per screen frame, as nobody sees it change more often.
    virtual void processPendingEvents() = 0;
    // An entry point has done its work: a view that holds changes back shows them now.
    virtual void actionFinished() {}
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

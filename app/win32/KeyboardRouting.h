#pragma once

#include "app/form/dorvu.h"
#include "app/win32/ControlWindows.h"

#include <windows.h>

namespace dorvane::win32 {

// The window's keyboard, seen before any control sees a key: Tab moves through the tab
// stops, Alt+F4 closes whatever control has the focus, and the keys whose meaning the form
// decides (letters, Return, Space, Escape) go to Tdorvf::keyPressed first.
class KeyboardRouting {
public:
    KeyboardRouting(HWND window, const ControlWindows& controls, form::Tdorvf& form)
        : window_(window), controls_(controls), form_(form) {}

    // True when the message was handled here and goes to no control.
    bool take(const MSG& message);

private:
    bool takeKeyDown(form::ControlId focused, WPARAM key);
    bool takeReturnOrEscape(form::ControlId focused, form::FormKey key);
    bool takeLetter(form::ControlId focused, WPARAM character, bool alt);
    void moveFocus(form::ControlId from, bool backwards);
    bool isDroppedDown(form::ControlId control) const;

    HWND window_;
    const ControlWindows& controls_;
    form::Tdorvf& form_;
};

}  // namespace dorvane::win32

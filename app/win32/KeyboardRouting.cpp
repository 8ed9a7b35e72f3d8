/*
 * Filters the thread's key messages before they are translated. take() accepts only key-down and
 * character messages whose window is one of the form's controls, and it closes the window on
 * Alt+F4 itself. It turns Tab into focus moves, and it passes Return, Escape, Space and letters to
 * the form through keyPressed. Anything the form does not take returns false and reaches the
 * control as usual.
 */
#include "app/win32/KeyboardRouting.h"

#include "base/AsciiText.h"

#include <algorithm>
#include <cstddef>

namespace dorvane::win32 {
namespace {

using form::ControlId;
using form::FormKey;
using form::KeyPress;

// Key-up messages never reach the form; only presses and the characters they produce do.
bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR || message == WM_SYSCHAR;
}

// GetKeyState sets the high bit of its short result while the key is down, which makes it
// negative.
bool isShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// The form takes letters as upper-case ASCII; other characters belong to the controls.
char asciiLetterOf(WPARAM character) {
    // Characters above 0x7F give 0, so only ASCII letters pass; 'q' becomes 'Q'.
    const char letter = character <= 0x7F ? static_cast<char>(character) : 0;
    return ascii::isLetter(letter) ? ascii::upper(letter) : 0;
}

}  // namespace

bool KeyboardRouting::take(const MSG& message) {
    if (!isKeyMessage(message.message)) return false;
    const std::optional<ControlId> focused = controls_.controlOf(message.hwnd);
    // This test comes before the focused check, so Alt+F4 also closes the window when the main
    // window itself has the focus; any other window keeps its own handling.
    if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4) {
        // Wine's combo box keeps Alt+F4 from its default handling, so it is done here for all.
        if (!focused && message.hwnd != window_) return false;
        PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    if (!focused) return false;
    switch (message.message) {
    case WM_KEYDOWN: return takeKeyDown(*focused, message.wParam);
    case WM_CHAR: return takeLetter(*focused, message.wParam, false);
    case WM_SYSCHAR: return takeLetter(*focused, message.wParam, true);
    default: return false;
    }
}

bool KeyboardRouting::takeKeyDown(ControlId focused, WPARAM key) {
    switch (key) {
    case VK_TAB: moveFocus(focused, isShiftDown()); return true;
    case VK_RETURN: return takeReturnOrEscape(focused, FormKey::Return);
    case VK_ESCAPE: return takeReturnOrEscape(focused, FormKey::Escape);
    case VK_SPACE: return form_.keyPressed(focused, KeyPress{FormKey::Space, 0, false});
    default: return false;
    }
}

bool KeyboardRouting::takeReturnOrEscape(ControlId focused, FormKey key) {
    // A dropped-down list closes on these keys, as the box itself handles them.
    if (isDroppedDown(focused)) return false;
    // Only the tree list reports a row, its current selection (-1 when none is selected); every
    // other control sends -1.
    const int row = focused == ControlId::drlb
                        ? static_cast<int>(SendMessageA(controls_[focused], LB_GETCURSEL, 0, 0))
                        : -1;
    return form_.keyPressed(focused, KeyPress{key, 0, false, row});
}

bool KeyboardRouting::takeLetter(ControlId focused, WPARAM character, bool alt) {
    const char letter = asciiLetterOf(character);
    if (letter == 0) return false;
    return form_.keyPressed(focused, KeyPress{FormKey::Letter, letter, alt});
}

void KeyboardRouting::moveFocus(ControlId from, bool backwards) {
    const auto stops = form::tabStops();
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    if (count == 0) return;
    const auto found = std::find(stops.begin(), stops.end(), from);
    // A control that is not a stop starts at -1 going forwards, so the first step lands on stop 0;
    // going backwards it starts at 0 and lands on the last stop.
    std::ptrdiff_t position = found == stops.end() ? (backwards ? 0 : -1) : found - stops.begin();
    // Each stop is tried at most once, so hidden or disabled stops are skipped, and if a full
    // round finds none usable the focus stays where it is.
    for (std::ptrdiff_t tried = 0; tried < count; ++tried) {
        position = (position + (backwards ? count - 1 : 1)) % count;
        const HWND next = controls_[stops[static_cast<std::size_t>(position)]];
        if (next && IsWindowVisible(next) && IsWindowEnabled(next)) {
            SetFocus(next);
            return;
        }
    }
}

bool KeyboardRouting::isDroppedDown(ControlId control) const {
    return control == ControlId::drvcb && SendMessageA(controls_[control], CB_GETDROPPEDSTATE, 0, 0) != 0;
}

}  // namespace dorvane::win32

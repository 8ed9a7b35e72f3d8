#pragma once

#include "app/form/ControlTable.h"

#include <windows.h>

#include <array>
#include <optional>

namespace dorvane::win32 {

// The native windows of the controls, made from the control table at its places in the
// client area. The hidden memos are buffers only and get no window.
class ControlWindows {
public:
    // The control ids the controls send their notices with.
    static int commandIdOf(form::ControlId control);
    static std::optional<form::ControlId> controlOfCommandId(UINT_PTR commandId);

    // Throws when a control cannot be made. Places, sizes and item heights are the table's
    // scaled to the density dpi.
    void create(HWND parent, HINSTANCE instance, HFONT font, UINT dpi);
    // The window moved to a screen of another density: every control anew at its scaled place.
    void relayout(HFONT font, UINT dpi);

    // nullptr for a control without a window.
    HWND operator[](form::ControlId control) const { return windows_[static_cast<std::size_t>(control)]; }
    // The control a window belongs to: the control itself or a window inside it.
    std::optional<form::ControlId> controlOf(HWND window) const;

private:
    void fitToDpi(const form::ControlDescription& control, HFONT font, UINT dpi);

    std::array<HWND, form::ControlCount> windows_{};
};

}  // namespace dorvane::win32

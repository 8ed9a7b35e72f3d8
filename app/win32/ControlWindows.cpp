/*
 * Makes one child window for each visible control in the form's control table, and keeps their
 * handles indexed by control id so that notices, focus and layout can be traced back to a control.
 * `create` must run first, once, on a parent that exists. `relayout` then moves the same windows
 * when the density changes. Both end in `fitToDpi`, which gives each window the font, row height
 * and drive-box height for that density. Command ids and control ids convert both ways through a
 * fixed offset.
 */
#include "app/win32/ControlWindows.h"

#include "app/win32/DpiScaling.h"
#include "platform/Errors.h"
#include "platform/WideText.h"

#include <string>

namespace dorvane::win32 {
namespace {

using form::ControlKind;
using form::ControlDescription;

// A control's command id is this plus its id's number, so id 3 sends 103. `controlOfCommandId`
// undoes it by indexing the table at commandId - 100.
constexpr int FirstCommandId = 100;
// How far the drive box's list drops down below its field.
constexpr int DroppedListHeight = 8 * 16;

struct WindowKind {
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle;
};

// Lists draw their rows themselves from the models; the row count is all the list box keeps.
constexpr DWORD OwnerDrawnList =
    LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT | WS_VSCROLL;

// A kind not handled below yields a plain STATIC window with no extra style.
WindowKind windowKindOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label: return {L"STATIC", SS_LEFTNOWORDWRAP, 0};
    case ControlKind::DirectoryList:
    case ControlKind::FileList: return {L"LISTBOX", OwnerDrawnList | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::DriveBox:
        return {L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0};
    case ControlKind::Memo:
        return {L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP,
                WS_EX_CLIENTEDGE};
    case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::CheckBox: return {L"BUTTON", BS_CHECKBOX | WS_TABSTOP, 0};
    }
    return {L"STATIC", 0, 0};
}

// A combo box's height at creation includes its dropped list.
int createdHeightOf(const ControlDescription& control, UINT dpi) {
    // The drive box is created with room for its list below the field. A table height of 22
    // becomes 22 + 128 = 150 at 96 dpi and 300 at 192 dpi.
    return scaledForDpi(control.kind == ControlKind::DriveBox ? control.height + DroppedListHeight : control.height, dpi);
}

int heightOf(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return bounds.bottom - bounds.top;
}

// The box's closed height follows its field's height, which the box may report in its own
// terms (Wine answers 2 more than was set); so the field is moved by what the height is off.
void fitDriveBoxHeight(HWND box, int wanted) {
    // Index -1 asks for the selection field's height rather than a row's. The loop makes at most
    // four corrections. It stops once the box is the wanted height, or when the corrected field
    // would be zero or less. For example, wanted 22, box 24, field 16: off is -2 and the field is
    // set to 14.
    auto field = static_cast<int>(SendMessageA(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int off = wanted - heightOf(box);
        if (off == 0 || field + off <= 0) return;
        field += off;
        SendMessageA(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

}  // namespace

int ControlWindows::commandIdOf(form::ControlId control) { return FirstCommandId + static_cast<int>(control); }

std::optional<form::ControlId> ControlWindows::controlOfCommandId(UINT_PTR commandId) {
    const auto table = form::controlTable();
    // Ids below 100 or past the table's last entry belong to no control.
    if (commandId < FirstCommandId || commandId >= FirstCommandId + table.size()) return std::nullopt;
    return table[commandId - FirstCommandId].id;
}

void ControlWindows::create(HWND parent, HINSTANCE instance, HFONT font, UINT dpi) {
    for (const ControlDescription& control : form::controlTable()) {
        if (!control.visible) continue;
        const WindowKind kind = windowKindOf(control.kind);
        const std::wstring text =
            platform::wideText(control.kind == ControlKind::Memo ? std::string_view{} : control.firstText);
        // A child window's menu handle carries its control id, which WM_COMMAND reports back.
        const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(commandIdOf(control.id)));
        const HWND window = CreateWindowExW(kind.extendedStyle, kind.className, text.c_str(),
                                            WS_CHILD | WS_VISIBLE | kind.style, scaledForDpi(control.left, dpi),
                                            scaledForDpi(control.top, dpi), scaledForDpi(control.width, dpi),
                                            createdHeightOf(control, dpi), parent, menu, instance, nullptr);
        if (!window) throw EOutOfResources("Error creating window");
        // Stored before `fitToDpi`, which looks the window up here. Controls that are not visible
        // keep nullptr.
        windows_[static_cast<std::size_t>(control.id)] = window;
        // The run log takes as much text as a run writes, not the 32 KB an edit takes by default.
        if (control.kind == ControlKind::Memo) SendMessageA(window, EM_SETLIMITTEXT, 0, 0);
        fitToDpi(control, font, dpi);
    }
}

void ControlWindows::relayout(HFONT font, UINT dpi) {
    for (const ControlDescription& control : form::controlTable()) {
        const HWND window = windows_[static_cast<std::size_t>(control.id)];
        // The hidden memos have no window and are skipped.
        if (!window) continue;
        // The height again includes the drive box's dropped list, as at creation.
        SetWindowPos(window, nullptr, scaledForDpi(control.left, dpi), scaledForDpi(control.top, dpi),
                     scaledForDpi(control.width, dpi), createdHeightOf(control, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        fitToDpi(control, font, dpi);
        InvalidateRect(window, nullptr, TRUE);
    }
}

void ControlWindows::fitToDpi(const ControlDescription& control, HFONT font, UINT dpi) {
    const HWND window = windows_[static_cast<std::size_t>(control.id)];
    // No redraw here: `relayout` invalidates every window afterwards.
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Any control with a row height gets it for all rows at once, as fixed owner-drawn lists have
    // a single height.
    if (control.itemHeight > 0) SendMessageA(window, LB_SETITEMHEIGHT, 0, scaledForDpi(control.itemHeight, dpi));
    if (control.kind == ControlKind::DriveBox) fitDriveBoxHeight(window, scaledForDpi(control.height, dpi));
}

std::optional<form::ControlId> ControlWindows::controlOf(HWND window) const {
    // Climbs from the given window through its parents, so a window inside a control, such as a
    // combo box's own list, maps to that control. Each level compares against every table entry.
    for (; window; window = GetParent(window)) {
        for (const ControlDescription& control : form::controlTable())
            if (windows_[static_cast<std::size_t>(control.id)] == window) return control.id;
    }
    return std::nullopt;
}

}  // namespace dorvane::win32

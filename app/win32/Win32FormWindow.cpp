/*
 * Carries the form's state into Win32 windows and carries user input back to the form. attach()
 * builds the application window, the main window and the controls, then sets up the run log edit
 * and the keyboard routing that previews every message. The form's notices (showChanges,
 * checkedChanged and the others) update the controls. Window messages arrive through handleMessage
 * and become calls on the form, and owner-drawn rows and screen-reader texts are read straight
 * from the form's models. form_ is null before attach and after destroyWindows, and most handlers
 * then do nothing.
 */
#include "app/win32/Win32FormWindow.h"

#include "app/form/ErrorMessageText.h"
#include "app/form/SpokenText.h"
#include "app/win32/AccessibleNames.h"
#include "app/win32/ControlIcons.h"
#include "app/win32/DpiScaling.h"
#include "app/win32/ErrorBoxes.h"
#include "app/win32/OwnerDrawnItems.h"
#include "base/AsciiText.h"
#include "platform/Errors.h"
#include "platform/WideText.h"

#include <cstddef>
#include <string>
#include <utility>

namespace dorvane::win32 {
namespace {

using form::ControlId;

constexpr const wchar_t* ClassName = L"Tdorvf";
constexpr DWORD MainWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int DriveItemHeight = IconSize;
// An item ID of -1 in a draw or measure notice means no row: an empty list, or the combo box's
// selection field.
constexpr UINT NoItem = static_cast<UINT>(-1);

// Rejects both NoItem and any index at or past the model's end, since the control's row count can
// differ from the model's.
template <typename Rows>
bool holdsRow(const Rows& rows, UINT index) {
    return index != NoItem && index < rows.size();
}

// The primary screen's pictures a second; 0 where the driver gives only its default (0 or 1).
double screenRefreshRate() {
    const HDC screen = GetDC(nullptr);
    const int rate = screen ? GetDeviceCaps(screen, VREFRESH) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // A rate of 60 returns 60.0; the driver defaults 0 and 1 both return 0.0.
    return rate > 1 ? rate : 0.0;
}

// LB_GETCURSEL gives -1 when no row is selected.
int selectionOf(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }

}  // namespace

// scrolling_ starts at the unscaled control area; fitToDpi replaces it once the window's density
// is known.
Win32FormWindow::Win32FormWindow(HINSTANCE instance)
    : instance_(instance), icon_(LoadIconA(instance, "MAINICON")),
      scrolling_(form::ControlsWidth, form::ControlsHeight) {}

Win32FormWindow::~Win32FormWindow() { destroyWindows(); }

// The order is required. form_ is set first because creating the window already sends messages.
// The application window must exist because it owns the main window. fitToDpi sets the font before
// the controls are made with it, and the run log and keyboard routing need the control handles.
void Win32FormWindow::attach(form::Tdorvf& form) {
    form_ = &form;
    application_ = std::make_unique<ApplicationWindow>(instance_, icon_);
    createMainWindow();
    application_->setMainWindow(window_);
    fitToDpi(dpiOfWindow(window_));
    controls_.create(window_, instance_, font_.handle(), dpi_);
    nameControlsForScreenReaders(controls_, [this](ControlId control, int row, RowText what) { return rowText(control, row, what); });
    // The tree list gets the focus whenever the main window is activated or given the focus, until
    // deactivation records another control.
    focusToRestore_ = controls_[ControlId::drlb];
    // Accelerators are underlined and the focus is marked from the start, not only after Alt.
    SendMessageA(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);

    screenFrame_ = form::PassSchedule::frameOf(screenRefreshRate());
    runLog_.emplace(controls_[ControlId::m3tm], form.m3tm);
    keyboard_.emplace(window_, controls_, form);
    // The preview checks form_, so after destroyWindows key messages go to the controls untouched;
    // keyboard_ is set just above, before any message can reach it.
    loop_.setPreview([this](const MSG& message) { return form_ && keyboard_->take(message); });
    form.showWholeWindow();
}

void Win32FormWindow::createMainWindow() {
    // The class's procedure hands messages to this object's handleMessage, and its background is
    // the button face colour.
    registerOwnedWindowClass<Win32FormWindow>(instance_, ClassName, icon_, GetSysColorBrush(COLOR_BTNFACE));

    const std::wstring caption = platform::wideText(ApplicationTitle);
    // The outer size is the frame's; the position is set when the window is first shown.
    window_ = CreateWindowExW(0, ClassName, caption.c_str(), MainWindowStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, form::WindowOuterWidth, form::WindowOuterHeight, application_->handle(),
                              nullptr, instance_, this);
    // Throwing leaves the application window in place; destroyWindows removes it.
    if (!window_) throw EOutOfResources("Error creating window");
}

// At 96 pixels per inch the window keeps the table's outer size; on a denser screen its client
// area is the one a Windows frame leaves at 96, scaled, and the frame is what that screen's is.
void Win32FormWindow::fitToDpi(UINT dpi) {
    dpi_ = dpi;
    font_.setDpi(dpi);
    scrolling_ = ClientScrolling(scaledForDpi(form::ControlsWidth, dpi), scaledForDpi(form::ControlsHeight, dpi));
    // At the table's density the size from CreateWindowExW stands. At 144 pixels per inch, for
    // example, the client area is scaled from the table's 96-dpi client size, and the frame is
    // added at 144.
    if (dpi == TableDpi) return;
    const SIZE outer = outerSizeForClient(scaledForDpi(form::WindowClientWidth, dpi),
                                          scaledForDpi(form::WindowClientHeight, dpi), MainWindowStyle, 0, dpi);
    SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormWindow::dpiChanged(UINT dpi, const RECT& suggested) {
    // fitToDpi runs first so that relayout gets the font made for the new density.
    fitToDpi(dpi);
    controls_.relayout(font_.handle(), dpi);
    // The system's suggested rectangle is applied after fitToDpi's own resize, so its position and
    // size win.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    scrolling_.sized(window_);
}

void Win32FormWindow::showChanges(const form::ViewChanges& changes) {
    // The form is told of its models' changes before the windows exist; they are drawn once made.
    if (!window_ || !form_) return;
    if (changes.caption) SetWindowTextW(window_, platform::wideText(*changes.caption).c_str());
    // The two loops check only the listed labels and models; any other change is ignored here.
    for (const ControlId label : {ControlId::cursdl, ControlId::seldirl, ControlId::dfl})
        if (changes.labelText(label)) showLabelText(label, *changes.labelText(label));
    for (const ControlId model : {ControlId::drlb, ControlId::drvcb, ControlId::fllb, ControlId::sdrlb, ControlId::allfldlb})
        if (changes.modelChanged(model)) showModel(model);
    showRunLog(changes.runLog);
}

void Win32FormWindow::showModel(ControlId control) {
    // Any control with a folder listing is shown from it; the tree list and the drive box have
    // their own models.
    if (const playlist::FolderListing* listing = form_->listing(control)) return showListing(control, *listing);
    if (control == ControlId::drlb) return showTreeRows();
    if (control == ControlId::drvcb) return showDrives();
}

void Win32FormWindow::showRunLog(const form::RunLogChange& change) {
    if (!runLog_) return;
    // A rebuilt log replaces the whole text; an appended one adds only the new lines. Any other
    // kind leaves the edit as it is.
    if (change.kind == form::RunLogChange::Kind::Rebuilt) runLog_->showAllLines();
    if (change.kind == form::RunLogChange::Kind::Appended) runLog_->showLinesFrom(change.firstAppended);
}

void Win32FormWindow::show(int showCommand) {
    RECT outer{};
    GetWindowRect(window_, &outer);
    // Centring uses the outer size already set by fitToDpi, so the frame is included.
    const form::WindowOrigin origin = form::centredWindowOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                                                outer.right - outer.left, outer.bottom - outer.top);
    SetWindowPos(window_, nullptr, origin.left, origin.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The application window is shown first, without activation, because it owns the main window.
    application_->show(SW_SHOWNOACTIVATE);
    // Started minimised without activation, the application's button goes down and hides the
    // window until it is restored; maximised is taken as asked; anything else opens normally.
    if (showCommand == SW_SHOWMINNOACTIVE) {
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        application_->show(SW_SHOWMINNOACTIVE);
        return;
    }
    ShowWindow(window_, showCommand == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(window_);
}

void Win32FormWindow::destroyWindows() {
    // form_ goes first so that messages sent while the windows are destroyed reach no form. The
    // application window goes last because it owns the main window.
    form_ = nullptr;
    if (window_) DestroyWindow(window_);
    controls_ = {};
    application_.reset();
}

void Win32FormWindow::showLabelText(ControlId label, std::string_view text) {
    if (const HWND window = controls_[label]) SetWindowTextW(window, platform::wideText(text).c_str());
}

void Win32FormWindow::checkedChanged(ControlId box, bool checked) {
    const HWND window = controls_[box];
    if (!window) return;
    SendMessageA(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // Wine redraws only the tick and wipes the focus mark that Alt+G has just put there.
    InvalidateRect(window, nullptr, TRUE);
}

void Win32FormWindow::focusControl(ControlId control) {
    if (const HWND window = controls_[control]) SetFocus(window);
}

// The width depends only on the shared font; the label is not consulted.
int Win32FormWindow::labelTextWidth(ControlId, std::string_view text) { return font_.labelTextWidth(text); }

void Win32FormWindow::setBusyCursor(bool busy) {
    // busy_ also answers WM_SETCURSOR, so the wait cursor stays while the mouse moves over the
    // window.
    busy_ = busy;
    SetCursor(LoadCursor(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Win32FormWindow::showErrorBox(std::string_view text) { win32::showErrorBox(applicationHandle(), window_, text); }

void Win32FormWindow::showStartupFailure(std::string_view text) {
    // The form is gone already; its windows go before the box shows.
    destroyWindows();
    showStartupFailureBox(text);
}

LRESULT Win32FormWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing may unwind through the system's frames; what the form's guards did not catch
    // is shown here, and the message counts as handled.
    try {
        // What the error box shows is the exception's text, passed through errorBoxText.
        return handleUnguarded(message, wParam, lParam);
    } catch (const std::exception& error) {
        showErrorBox(form::errorBoxText(error.what()));
    }
    return 0;
}

LRESULT Win32FormWindow::handleUnguarded(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // A zero lParam means a menu or accelerator command, not a control's notice, so it is
        // ignored.
        if (lParam != 0) command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DRAWITEM: drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_MEASUREITEM: measureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return TRUE;
    // The result follows WM_CHARTOITEM: -1 leaves the list's default handling, -2 means handled
    // with nothing to select, and any other value is the row to select.
    case WM_CHARTOITEM: return rowStartingWith(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
    case WM_CTLCOLORSTATIC:
        // The read-only run log keeps the white of an edit, as a memo does.
        if (reinterpret_cast<HWND>(lParam) == controls_[ControlId::m3tm]) {
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case WM_SIZE: scrolling_.sized(window_); return 0;
    // HIWORD of wParam is the new vertical density; lParam points to the rectangle the system
    // suggests.
    case WM_DPICHANGED: dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A nonzero lParam is a scroll bar control; only the window's own bars move the client
        // area.
        if (lParam == 0) scrolling_.scrolled(window_, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        return 0;
    case WM_SETCURSOR:
        if (busy_) {
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_ACTIVATE: activated(wParam); return 0;
    case WM_SETFOCUS:
        // When the main window itself gets the focus, it passes it on to the remembered control.
        if (focusToRestore_) SetFocus(focusToRestore_);
        return 0;
    case WM_SYSCOMMAND:
        // Minimising is the application's: its task-bar button goes down and takes the window along.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && application_) {
            ShowWindow(application_->handle(), SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_CLOSE:
        // The window stays; the program ends once control is back in the event loop.
        if (form_) form_->closeRequest();
        return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void Win32FormWindow::activated(WPARAM state) {
    if (LOWORD(state) == WA_INACTIVE) {
        const HWND focused = GetFocus();
        // Only one of the form's controls is remembered; focus in another window keeps the
        // previous choice.
        if (controls_.controlOf(focused)) focusToRestore_ = focused;
        return;
    }
    // Not while minimised: the focus comes back with the window.
    if (HIWORD(state) == 0 && focusToRestore_) SetFocus(focusToRestore_);
}

void Win32FormWindow::command(UINT_PTR commandId, UINT notice) {
    const std::optional<ControlId> control = ControlWindows::controlOfCommandId(commandId);
    if (!control || !form_) return;
    const HWND window = controls_[*control];
    switch (*control) {
    case ControlId::lstcb:
    case ControlId::lstall:
    // The check boxes report clicks only; their new state comes back through checkedChanged.
    case ControlId::genecb:
        if (notice == BN_CLICKED) form_->controlClicked(*control);
        return;
    case ControlId::drlb:
        // A double click with no selected row is ignored.
        if (notice == LBN_DBLCLK && selectionOf(window) >= 0) form_->openTreeRow(selectionOf(window));
        return;
    case ControlId::drvcb:
        // Every change of the selected item, with the list dropped down too, switches the drive.
        if (notice == CBN_SELCHANGE)
            form_->chooseDriveItem(static_cast<int>(SendMessageA(window, CB_GETCURSEL, 0, 0)));
        return;
    default:
        // Every other control with a listing reports a selection change, and -1 when no row is
        // selected.
        if (form_->listing(*control) && notice == LBN_SELCHANGE) form_->selectEntry(*control, selectionOf(window));
        return;
    }
}

void Win32FormWindow::drawItem(const DRAWITEMSTRUCT& item) {
    const std::optional<ControlId> control = ControlWindows::controlOfCommandId(item.CtlID);
    if (!control || !form_) return;
    const HFONT font = font_.handle();
    // The row is read from the model each time, so the list holds only its count and no texts.
    if (*control == ControlId::drlb) {
        const auto& rows = form_->drlb.rows();
        if (!holdsRow(rows, item.itemID)) return drawNoItem(item);
        return drawTreeRow(item, font, rows[item.itemID], dpi_);
    }
    if (*control == ControlId::drvcb) {
        const auto& drives = form_->drvcb.items();
        if (!holdsRow(drives, item.itemID)) return drawNoItem(item);
        return drawDriveItem(item, font, drives[item.itemID], dpi_);
    }
    const playlist::FolderListing* listing = form_->listing(*control);
    if (!listing) return;
    const auto& entries = listing->entries();
    if (!holdsRow(entries, item.itemID)) return drawNoItem(item);
    drawListingEntry(item, font, entries[item.itemID], dpi_);
}

void Win32FormWindow::measureItem(MEASUREITEMSTRUCT& item) const {
    const std::optional<ControlId> control = ControlWindows::controlOfCommandId(item.CtlID);
    if (!control) return;
    if (*control == ControlId::drvcb) {
        // The drive box's selection field (item -1) gets the height of a line of text; its list
        // rows are as tall as an icon.
        item.itemHeight = static_cast<UINT>(scaledForDpi(item.itemID == NoItem ? form::WindowTextHeight : DriveItemHeight, dpi_));
        return;
    }
    // Every other owner-drawn list uses the item height from the form's description of that
    // control.
    item.itemHeight = static_cast<UINT>(scaledForDpi(form::controlDescription(*control).itemHeight, dpi_));
}

LRESULT Win32FormWindow::rowStartingWith(HWND list, WPARAM character) const {
    // Typing a letter in a list selects the next row that starts with it, as a list of texts does.
    const std::optional<ControlId> control = controls_.controlOf(list);
    // Characters above 0xFF fall back to the list's own handling.
    if (!control || !form_ || character > 0xFF) return -1;
    std::vector<std::string_view> texts;
    if (*control == ControlId::drlb) {
        for (const navigation::TreeRow& row : form_->drlb.rows()) texts.push_back(row.text);
    } else if (const playlist::FolderListing* listing = form_->listing(*control)) {
        const auto& entries = listing->entries();
        texts.assign(entries.begin(), entries.end());
    }
    const auto count = static_cast<int>(texts.size());
    const int current = selectionOf(list);
    const char typed = static_cast<char>(character);
    for (int step = 1; step <= count; ++step) {
        // With 5 rows and row 3 selected, steps 1 to 5 check rows 4, 0, 1, 2 and finally 3; with
        // no selection the search starts at row 0. An empty list skips the loop and returns -2.
        const int index = ((current < 0 ? -1 : current) + step) % count;
        if (ascii::startsWithIgnoringCase(texts[static_cast<std::size_t>(index)], std::string_view(&typed, 1)))
            return index;
    }
    return -2;
}

std::optional<std::string> Win32FormWindow::rowText(ControlId control, int row, RowText what) const {
    // Row -1 stands for the control itself; any lower row has no text.
    if (!form_ || row < -1) return std::nullopt;
    if (row == -1) {
        // The control itself: a label as it draws its text, the drive box by its chosen drive.
        if (form::controlDescription(control).kind == form::ControlKind::Label && what == RowText::Name)
            return form::textWithoutAccelerators(form_->labelText(control));
        const int chosen = form_->drvcb.selectedIndex();
        if (control != ControlId::drvcb || what != RowText::Value || chosen < 0) return std::nullopt;
        // The drive box's value is the name of its chosen drive, read through the row branch
        // below.
        return rowText(control, chosen, RowText::Name);
    }
    const auto index = static_cast<std::size_t>(row);
    if (control == ControlId::drlb) {
        const auto& rows = form_->drlb.rows();
        if (index >= rows.size()) return std::nullopt;
        // Tree rows read their text as the name and a description from the form as the value.
        return what == RowText::Name ? rows[index].text : form::treeRowDescription(rows[index]);
    }
    if (control == ControlId::drvcb) {
        const auto& drives = form_->drvcb.items();
        if (index >= drives.size() || what != RowText::Name) return std::nullopt;
        return drives[index].text;
    }
    const playlist::FolderListing* listing = form_->listing(control);
    // Listing entries and drive items have only a name.
    if (!listing || what != RowText::Name) return std::nullopt;
    const auto& entries = listing->entries();
    if (index >= entries.size()) return std::nullopt;
    return std::string(entries[index]);
}

void Win32FormWindow::showListing(ControlId list, const playlist::FolderListing& listing) {
    const HWND window = controls_[list];
    SendMessageA(window, LB_RESETCONTENT, 0, 0);
    // Only the row count is set; drawItem paints each row from the listing and rowStartingWith
    // searches its entries.
    SendMessageA(window, LB_SETCOUNT, static_cast<WPARAM>(listing.count()), 0);
}

void Win32FormWindow::showTreeRows() {
    const HWND window = controls_[ControlId::drlb];
    const auto& rows = form_->drlb.rows();
    SendMessageA(window, LB_RESETCONTENT, 0, 0);
    SendMessageA(window, LB_SETCOUNT, rows.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == navigation::TreeRow::Kind::Current) SendMessageA(window, LB_SETCURSEL, i, 0);
}

void Win32FormWindow::showDrives() {
    const HWND window = controls_[ControlId::drvcb];
    const auto& drives = form_->drvcb.items();
    // Strings are re-added only when the count differs; drawItem reads the rows from the model
    // anyway.
    if (static_cast<std::size_t>(SendMessageA(window, CB_GETCOUNT, 0, 0)) != drives.size()) {
        SendMessageA(window, CB_RESETCONTENT, 0, 0);
        for (const navigation::DriveItem& drive : drives)
            SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::wideText(drive.text).c_str()));
    }
    const int selected = form_->drvcb.selectedIndex();
    // The selection is set only when it differs; a selectedIndex of -1 clears it.
    if (SendMessageA(window, CB_GETCURSEL, 0, 0) != selected)
        SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

}  // namespace dorvane::win32

#pragma once

#include "app/form/FormView.h"
#include "app/form/dorvu.h"
#include "app/win32/AccessibleNames.h"
#include "app/win32/ApplicationWindow.h"
#include "app/win32/ClientScrolling.h"
#include "app/win32/ControlWindows.h"
#include "app/win32/KeyboardRouting.h"
#include "app/win32/MessageLoop.h"
#include "app/win32/RunLogEdit.h"
#include "app/win32/WindowFont.h"
#include "app/win32/WindowProcedure.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dorvane::win32 {

// The form's Win32 skin: the main window with its controls, drawing the form's models through
// their observers and handing every user action to the form's entry points. It decides
// nothing itself; the form never sees a window handle.
class Win32FormWindow : public form::FormView, public WindowOwner {
public:
    explicit Win32FormWindow(HINSTANCE instance);
    ~Win32FormWindow() override;
    Win32FormWindow(const Win32FormWindow&) = delete;
    Win32FormWindow& operator=(const Win32FormWindow&) = delete;

    // Start-up's skin attachment: the application's window, the main window and its controls,
    // not shown, and the models' observers. Throws when a window cannot be made.
    void attach(form::Tdorvf& form);
    // The first showing: centred on the primary screen, as whoever started the program asked.
    void show(int showCommand);
    // The event loop, until a quit request has been taken.
    void run() { loop_.run(); }
    bool quitRequested() const { return loop_.terminated(); }
    // Every waiting message, now: the loop's step without the pace a walk keeps.
    void handleWaitingMessages() { loop_.processPending(); }
    // The windows go before the form they show.
    void destroyWindows();

    HWND applicationHandle() const { return application_ ? application_->handle() : nullptr; }
    HWND controlHandle(form::ControlId control) const { return controls_[control]; }
    std::optional<form::ControlId> controlOf(HWND window) const { return controls_.controlOf(window); }

    void showChanges(const form::ViewChanges& changes) override;
    void checkedChanged(form::ControlId box, bool checked) override;
    void focusControl(form::ControlId control) override;
    int labelTextWidth(form::ControlId label, std::string_view text) override;
    void setBusyCursor(bool busy) override;
    void runEventPass() override { loop_.processPending(); }
    form::PassSchedule::Clock::duration screenFrame() override { return screenFrame_; }
    // The edit control lays its whole text out again for each insertion (Wine: 27 ms for a
    // few thousand lines), so during a walk the run log is redrawn on a schedule of its own.
    std::optional<form::PassSchedule> runLogSchedule() const override { return form::PassSchedule::viewRefresh(); }
    void requestQuit() override { PostQuitMessage(0); }
    void showErrorBox(std::string_view text) override;
    void showStartupFailure(std::string_view text) override;

private:
    template <typename Owner>
    friend LRESULT CALLBACK ownedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleUnguarded(UINT message, WPARAM wParam, LPARAM lParam);
    void createMainWindow();
    // The font, the scrolled area and, away from 96 pixels per inch, the window's size for
    // the density of the window's screen.
    void fitToDpi(UINT dpi);
    // WM_DPICHANGED: the window went to a screen of another density.
    void dpiChanged(UINT dpi, const RECT& suggested);
    void command(UINT_PTR commandId, UINT notice);
    void drawItem(const DRAWITEMSTRUCT& item);
    void measureItem(MEASUREITEMSTRUCT& item) const;
    LRESULT rowStartingWith(HWND list, WPARAM character) const;
    void activated(WPARAM state);
    // What a screen reader reads for a row of an owner-drawn list or of the drive box.
    std::optional<std::string> rowText(form::ControlId control, int row, RowText what) const;
    void showListing(form::ControlId list, const playlist::FolderListing& listing);
    void showTreeRows();
    void showDrives();
    void showLabelText(form::ControlId label, std::string_view text);
    void showModel(form::ControlId control);
    void showRunLog(const form::RunLogChange& change);

    HINSTANCE instance_;
    WindowFont font_;
    HICON icon_;
    std::unique_ptr<ApplicationWindow> application_;
    ControlWindows controls_;
    std::optional<RunLogEdit> runLog_;
    std::optional<KeyboardRouting> keyboard_;
    ClientScrolling scrolling_;
    UINT dpi_ = 96;
    MessageLoop loop_;
    form::Tdorvf* form_ = nullptr;
    HWND focusToRestore_ = nullptr;
    bool busy_ = false;
    form::PassSchedule::Clock::duration screenFrame_ = form::PassSchedule::frameOf(0.0);
};

}  // namespace dorvane::win32

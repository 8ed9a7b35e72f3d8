#pragma once

#include "app/form/FormStartup.h"
#include "app/win32/Win32FormWindow.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"
#include "tests/support/WorkedExample.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dorvane::testing {

// The Win32 window over a temporary tree mapped as M:, started and shown as the program
// starts it; it starts in M:\Music unless given another folder of the tree.
class WindowFixture {
public:
    explicit WindowFixture(const TempTree& tree, std::vector<MappedDrive> drives = {}, int showCommand = SW_SHOWNORMAL,
                           const std::string& startFolder = "Music");
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    form::Tdorvf& form() { return *started_.form; }
    win32::Win32FormWindow& view() { return *view_; }
    HWND window() const { return view_->handle(); }
    HWND control(form::ControlId id) const { return view_->controlHandle(id); }

    // Puts the focus on a control and lets the message reach the window through its queue.
    void sendKey(form::ControlId focused, UINT message, WPARAM key);
    void pump() { view_->handleWaitingMessages(); }
    // Handles messages as they come until the condition holds, for at most a few seconds: what
    // Wine asks of the window manager comes back as messages some time later.
    bool pumpUntil(const std::function<bool()>& condition);

private:
    std::unique_ptr<win32::Win32FormWindow> view_;
    form::StartedForm started_;
};

// The text of a window, in UTF-8.
std::string windowText(HWND window);

// What a message box showed while it was open: the box is read and closed with OK from a
// timer that runs inside the box's own message loop.
struct SeenBox {
    bool shown = false;
    std::string caption;
    std::string text;
    HWND owner = nullptr;
    bool mainWindowEnabled = true;
};
SeenBox closeNextBox(HWND mainWindow, const std::function<void()>& opensBox);

}  // namespace dorvane::testing

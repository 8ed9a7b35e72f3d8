#pragma once

#include "app/win32/WindowProcedure.h"

#include <windows.h>

namespace dorvane::win32 {

// The application's own window: never seen (no size), titled "Dorvane by quendrix", with the
// program's icon. It owns the main window, so the task bar shows its title and icon while
// the main window's caption changes; it hands activation and closing on to the main window,
// and minimising it hides the main window until it is restored.
class ApplicationWindow : public WindowOwner {
public:
    // Throws when the window cannot be made.
    ApplicationWindow(HINSTANCE instance, HICON icon);
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    void setMainWindow(HWND mainWindow) { mainWindow_ = mainWindow; }
    // Puts the title on the task bar.
    void show(int showCommand);

private:
    template <typename Owner>
    friend LRESULT CALLBACK ownedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool mainWindowTakesInput() const;
    void sized(WPARAM kind);

    HWND mainWindow_ = nullptr;
    bool mainWindowHidden_ = false;
};

}  // namespace dorvane::win32

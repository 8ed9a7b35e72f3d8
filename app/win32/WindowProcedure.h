#pragma once

#include <windows.h>

namespace dorvane::win32 {

template <typename Owner>
LRESULT CALLBACK ownedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// An object that owns one window; it knows the window from WM_NCCREATE to WM_NCDESTROY.
class WindowOwner {
public:
    HWND handle() const { return window_; }

protected:
    WindowOwner() = default;
    ~WindowOwner() = default;

    HWND window_ = nullptr;

private:
    template <typename Owner>
    friend LRESULT CALLBACK ownedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
};

// The window procedure of a class whose windows each belong to one object: the object comes as
// CreateWindowEx's last argument and is kept with the window until WM_NCDESTROY. The owner is
// a WindowOwner and provides handleMessage(message, wParam, lParam).
template <typename Owner>
LRESULT CALLBACK ownedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* creator = static_cast<Owner*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creator));
        static_cast<WindowOwner*>(creator)->window_ = window;
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!owner) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        static_cast<WindowOwner*>(owner)->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return owner->handleMessage(message, wParam, lParam);
}

// Registers the window class of such an owner once; later calls find it registered. The class is
// a Unicode one, so texts reach its windows as UTF-16, whatever the ANSI code page.
template <typename Owner>
void registerOwnedWindowClass(HINSTANCE instance, const wchar_t* className, HICON icon, HBRUSH background) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ownedWindowProcedure<Owner>;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

}  // namespace dorvane::win32

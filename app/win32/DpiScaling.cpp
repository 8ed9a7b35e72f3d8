/*
 * Finds a window's pixel density and the outer size of a window for a wanted client area. Each
 * uses the per-monitor function where user32 has it, looked up once, and otherwise falls back to
 * the system-wide answer.
 */
#include "app/win32/DpiScaling.h"

namespace dorvane::win32 {
namespace {

// Asked for by name: systems before Windows 10 1607 lack both, and the program still starts there.
template <typename Function>
Function user32Function(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

}  // namespace

UINT dpiOfWindow(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up on the first call only; null when user32 lacks it.
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        // A zero answer falls through to the screen's density.
        if (const UINT dpi = getDpiForWindow(window)) return dpi;
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // Without a screen device context, or with no answer from it, the layout's own 96 is taken.
    return dpi > 0 ? static_cast<UINT>(dpi) : TableDpi;
}

SIZE outerSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle, UINT dpi) {
    using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = user32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
    RECT bounds{0, 0, clientWidth, clientHeight};
    // Without the per-density function, or when it fails, the frame is measured at the system's
    // density instead.
    if (!adjustForDpi || !adjustForDpi(&bounds, style, FALSE, extendedStyle, dpi))
        AdjustWindowRectEx(&bounds, style, FALSE, extendedStyle);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

}  // namespace dorvane::win32

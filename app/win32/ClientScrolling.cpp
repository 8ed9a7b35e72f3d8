#include "app/win32/ClientScrolling.h"

#include <algorithm>

namespace dorvane::win32 {
namespace {

// GetClientRect leaves out the bars shown now; their room is given back, so that the bars'
// pages are decided from the whole client area and a bar no longer needed goes.
form::Extent clientWithoutBars(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    const int verticalBar = (style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int horizontalBar = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    return {client.right + verticalBar, client.bottom + horizontalBar};
}

}  // namespace

void ClientScrolling::sized(HWND window) {
    // Showing or hiding a bar changes the client area again; the pages are already decided.
    if (updating_) return;
    updating_ = true;
    const form::ClientScrollBars bars = form::clientScrollBarsFor(
        content_, clientWithoutBars(window), {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)});
    horizontal_.range = bars.horizontal;
    vertical_.range = bars.vertical;
    updateBar(window, SB_HORZ);
    updateBar(window, SB_VERT);
    updating_ = false;
}

void ClientScrolling::updateBar(HWND window, int bar) {
    Axis& axis = axisOf(bar);
    scrollTo(window, bar, std::min(axis.position, axis.range.lastPosition()));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = axis.range.content - 1;
    // A page that holds everything hides the bar.
    info.nPage = static_cast<UINT>(axis.range.page);
    info.nPos = axis.position;
    SetScrollInfo(window, bar, &info, TRUE);
}

void ClientScrolling::scrolled(HWND window, int bar, int request) {
    const Axis& axis = axisOf(bar);
    const int line = 8;
    int position = axis.position;
    switch (request) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= axis.range.page; break;
    case SB_PAGEDOWN: position += axis.range.page; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = axis.range.content; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window, bar, &info);
        position = info.nTrackPos;
        break;
    }
    default: return;
    }
    scrollTo(window, bar, std::clamp(position, 0, axis.range.lastPosition()));
    SetScrollPos(window, bar, axisOf(bar).position, TRUE);
}

void ClientScrolling::scrollTo(HWND window, int bar, int position) {
    Axis& axis = axisOf(bar);
    const int delta = axis.position - position;
    if (delta == 0) return;
    axis.position = position;
    ScrollWindowEx(window, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

}  // namespace dorvane::win32

#include "app/win32/ClientScrolling.h"

#include <algorithm>

namespace dorvane::win32 {
namespace {

int lastPosition(int content, int page) { return std::max(0, content - page); }

}  // namespace

void ClientScrolling::sized(HWND window) {
    // Showing or hiding one bar changes the client area again, and with it the other bar.
    if (updating_) return;
    updating_ = true;
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{};
        GetClientRect(window, &client);
        horizontal_.content = contentWidth_;
        horizontal_.page = client.right;
        vertical_.content = contentHeight_;
        vertical_.page = client.bottom;
        updateBar(window, SB_HORZ);
        updateBar(window, SB_VERT);
    }
    updating_ = false;
}

void ClientScrolling::updateBar(HWND window, int bar) {
    Axis& axis = axisOf(bar);
    scrollTo(window, bar, std::min(axis.position, lastPosition(axis.content, axis.page)));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = axis.content - 1;
    // A page that holds everything hides the bar.
    info.nPage = static_cast<UINT>(std::max(0, axis.page));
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
    case SB_PAGEUP: position -= axis.page; break;
    case SB_PAGEDOWN: position += axis.page; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = axis.content; break;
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
    scrollTo(window, bar, std::clamp(position, 0, lastPosition(axis.content, axis.page)));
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

#pragma once

namespace dorvane::form {

struct Extent {
    int width = 0;
    int height = 0;
};

// One scroll bar of the client area, over how far the controls reach along its axis.
struct ScrollBarRange {
    int content = 0;
    int page = 0;  // how much of the content the client area shows at once
    bool shown() const { return page < content; }
    // The scroll position that brings the content's far edge to the client's edge.
    int lastPosition() const { return shown() ? content - page : 0; }
    bool operator==(const ScrollBarRange&) const = default;
};

struct ClientScrollBars {
    ScrollBarRange horizontal;
    ScrollBarRange vertical;
    bool operator==(const ClientScrollBars&) const = default;
};

// The bars for controls reaching `content` in a client area of `clientWithoutBars` while
// neither bar shows. `barThickness` is the vertical bar's width and the horizontal bar's height:
// each bar takes that much from the other axis's page, so one bar can make the other necessary.
ClientScrollBars clientScrollBarsFor(Extent content, Extent clientWithoutBars, Extent barThickness);

}  // namespace dorvane::form

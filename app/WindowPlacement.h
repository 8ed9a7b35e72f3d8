#pragma once

namespace dorvane::app {

inline constexpr int WindowOuterWidth = 620;
inline constexpr int WindowOuterHeight = 446;

struct WindowOrigin {
    int left = 0;
    int top = 0;
    bool operator==(const WindowOrigin&) const = default;
};

// Where the window opens on a screen of this full size: centred, each coordinate at least 0.
WindowOrigin centredWindowOrigin(int screenWidth, int screenHeight);

}  // namespace dorvane::app

/*
 * Centres the fixed-size window on a screen, clamping each coordinate at zero when the screen is
 * smaller.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

namespace dorvane::app {

WindowOrigin centredWindowOrigin(int screenWidth, int screenHeight) {
    return {std::max(0, (screenWidth - WindowOuterWidth) / 2), std::max(0, (screenHeight - WindowOuterHeight) / 2)};
}

}  // namespace dorvane::app

// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace dorvane::qtskin {

// Why no window can open here, before Qt is asked: no display is named and no platform was
// chosen. Empty when there is a display to try.
std::string missingDisplayReason();

// Ends the program with exit code 1 and a line saying why, and how to work without a
// window, instead of Qt's abort, while the application object is made; Qt's own notes on
// the way are held back and go out only if it succeeds.
class WindowFailureGuard {
public:
    WindowFailureGuard();
    ~WindowFailureGuard();
    WindowFailureGuard(const WindowFailureGuard&) = delete;
    WindowFailureGuard& operator=(const WindowFailureGuard&) = delete;
};

// Prints the reason and the way to the command line on standard error.
void reportNoWindow(const std::string& reason);

}  // namespace dorvane::qtskin

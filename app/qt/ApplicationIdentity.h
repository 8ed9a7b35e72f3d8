// SPDX-License-Identifier: MIT
#pragma once

namespace dorvane::qtskin {

// The desktop entry's id, which is also the AppStream id and the icons' name.
inline constexpr const char* DesktopEntryId = "io.github.quendrix.dorvane";

// What the application object tells the desktop about the program: its names, version, icon,
// and the desktop entry by which a Wayland compositor (through the app id) finds the entry.
void setApplicationIdentity();

}  // namespace dorvane::qtskin

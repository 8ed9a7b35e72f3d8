#pragma once

#include <QString>

class QWidget;

namespace dorvane::qtskin {

// What an X window manager is told beyond what Qt tells it. Each call creates the window's
// native window if it has none yet, and does nothing on another window system.

// WM_ICON_NAME, the name X task bars and icon boxes show, which Qt leaves unset.
void writeX11IconName(QWidget& window, const QString& iconName);

}  // namespace dorvane::qtskin

#pragma once

#include <QString>

class QWidget;

namespace dorvane::qtskin {

// What an X window manager is told beyond what Qt tells it. Each call creates the window's
// native window if it has none yet, and does nothing on another window system.

// WM_ICON_NAME, the name X task bars and icon boxes show, which Qt leaves unset.
void writeX11IconName(QWidget& window, const QString& iconName);

// Openbox offers minimise on every dialog, whatever the dialog asks for; it offers only close
// on a window of the toolbar type, so a box gets that type there. Call it before the box is shown.
void offerOnlyCloseOnOpenbox(QWidget& box);

}  // namespace dorvane::qtskin

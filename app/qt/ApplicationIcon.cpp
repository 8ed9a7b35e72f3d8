/*
 * Builds the program's icon from the XPM picture included here, inside an unnamed namespace.
 */
#include "app/qt/ApplicationIcon.h"

#include <QPixmap>

namespace {
#include "app/resources/dorvane.xpm"
}

namespace dorvane::qtskin {

QIcon applicationIcon() { return QIcon(QPixmap(dorvane_xpm)); }

}  // namespace dorvane::qtskin

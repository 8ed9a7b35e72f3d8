#include "app/ApplicationIcon.h"

#include <QPixmap>

namespace {
#include "app/resources/dorvane.xpm"
}

namespace dorvane::app {

QIcon applicationIcon() { return QIcon(QPixmap(dorvane_xpm)); }

}  // namespace dorvane::app

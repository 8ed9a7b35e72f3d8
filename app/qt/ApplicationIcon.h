#pragma once

#include <QIcon>

namespace dorvane::qtskin {

// The program's 32 x 32, 16-colour picture, kept as XPM source in app/resources.
QIcon applicationIcon();

}  // namespace dorvane::qtskin

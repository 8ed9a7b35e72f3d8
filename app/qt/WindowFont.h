#pragma once

#include "app/form/ControlTable.h"

#include <QFont>

namespace dorvane::qtskin {

// The closest installed sans face to the 8-point "MS Sans Serif" the layout was drawn for:
// the first of Liberation Sans, DejaVu Sans, Arial at the pixel size whose text height is 13.
QFont windowFont();

}  // namespace dorvane::qtskin

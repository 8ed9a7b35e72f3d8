#pragma once

#include "app/form/ControlTable.h"
#include "app/form/LayoutScale.h"

#include <QFont>

namespace dorvane::qtskin {

// The closest installed sans face to the 8-point "MS Sans Serif" the layout was drawn for:
// the first of Liberation Sans, DejaVu Sans, Arial at the pixel size whose text height is 13,
// both scaled with the layout.
QFont windowFont(const form::LayoutScale& scale = {});

// The layout's scale for the desktop's font, the application's font as the platform theme gives it.
form::LayoutScale desktopFontScale();

}  // namespace dorvane::qtskin

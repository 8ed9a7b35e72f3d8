#pragma once

#include "app/form/ControlIcons.h"
#include "app/navigation/DirectoryTree.h"
#include "app/win32/DpiScaling.h"
#include "platform/FileSystem.h"

#include <windows.h>

namespace dorvane::win32 {

inline constexpr int IconSize = form::IconSize;
// The icons' side at a density: 16 pixels at 96 per inch, scaled as the layout is.
inline int iconSizeAt(UINT dpi) { return scaledForDpi(IconSize, dpi); }

// The form's folder and drive pictures, drawn with the given top left corner: 16 x 16 pixels
// at 96 per inch, the same picture scaled on a denser screen.
void drawFolderIcon(HDC dc, int left, int top, navigation::TreeRow::Kind kind, UINT dpi = TableDpi);
void drawDriveIcon(HDC dc, int left, int top, platform::DriveKind kind, UINT dpi = TableDpi);

}  // namespace dorvane::win32

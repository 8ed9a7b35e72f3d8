#pragma once

#include "app/form/ControlIcons.h"
#include "app/navigation/DirectoryTree.h"
#include "platform/FileSystem.h"

#include <windows.h>

namespace dorvane::win32 {

inline constexpr int IconSize = form::IconSize;

// The form's folder and drive pictures, drawn with the given top left corner.
void drawFolderIcon(HDC dc, int left, int top, navigation::TreeRow::Kind kind);
void drawDriveIcon(HDC dc, int left, int top, platform::DriveKind kind);

}  // namespace dorvane::win32

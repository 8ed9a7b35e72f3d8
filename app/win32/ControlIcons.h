#pragma once

#include "app/navigation/DirectoryTree.h"
#include "platform/FileSystem.h"

#include <windows.h>

namespace dorvane::win32 {

inline constexpr int IconSize = 16;

// The tree's folder pictures and the drive box's drive pictures, 16 x 16 pixels drawn with
// the given top left corner.
void drawFolderIcon(HDC dc, int left, int top, navigation::TreeRow::Kind kind);
void drawDriveIcon(HDC dc, int left, int top, platform::DriveKind kind);

}  // namespace dorvane::win32

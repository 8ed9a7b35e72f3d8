#pragma once

#include "app/navigation/DirectoryTree.h"
#include "app/navigation/DriveBox.h"

#include <windows.h>

#include <string_view>

namespace dorvane::win32 {

// How far each level of the tree is indented.
inline constexpr int TreeIndentPerLevel = 8;

// The rows of the owner-drawn lists and of the drive box, drawn in the control's font, their
// gaps and indentation scaled to the window's pixels per inch (the icons keep 16 pixels).
// Texts are drawn as they are: an "&" in a file name is an "&".
void drawListingEntry(const DRAWITEMSTRUCT& item, HFONT font, std::string_view text, UINT dpi = 96);
void drawTreeRow(const DRAWITEMSTRUCT& item, HFONT font, const navigation::TreeRow& row, UINT dpi = 96);
void drawDriveItem(const DRAWITEMSTRUCT& item, HFONT font, const navigation::DriveItem& drive, UINT dpi = 96);
// An empty list or an index past the model's rows: only the focus mark, if any.
void drawNoItem(const DRAWITEMSTRUCT& item);

}  // namespace dorvane::win32

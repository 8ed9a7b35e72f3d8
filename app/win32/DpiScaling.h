#pragma once

#include <windows.h>

namespace dorvane::win32 {

// The control table's layout is for 96 pixels per inch; on a denser screen every length in it
// is scaled by the window's own density, which the program declares it handles per monitor.
inline constexpr UINT TableDpi = 96;

// The window's pixels per inch: the monitor's where the system tells them, else the screen's.
UINT dpiOfWindow(HWND window);
// A length of the table at this density, rounded to the nearest pixel.
inline int scaledForDpi(int tableLength, UINT dpi) { return MulDiv(tableLength, static_cast<int>(dpi), TableDpi); }
// A length measured at this density, in the table's pixels.
inline int tableLengthAt(int length, UINT dpi) { return MulDiv(length, TableDpi, static_cast<int>(dpi)); }
// The outer size of a window of this style whose client area has this size, at this density.
SIZE outerSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle, UINT dpi);

}  // namespace dorvane::win32

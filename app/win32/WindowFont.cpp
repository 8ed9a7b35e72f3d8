#include "app/win32/WindowFont.h"

#include "app/form/ControlTable.h"
#include "app/win32/GdiObjects.h"
#include "platform/Errors.h"

#include <string>

namespace dorvane::win32 {

WindowFont::WindowFont()
    : font_(CreateFontA(form::WindowFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        std::string(form::WindowFontFace).c_str())) {
    if (!font_) throw Exception("EOutOfResources", "Cannot create the window font");
}

WindowFont::~WindowFont() { DeleteObject(font_); }

int WindowFont::labelTextWidth(std::string_view text) const {
    const HDC screen = GetDC(nullptr);
    int width = 0;
    {
        const SelectedObject font(screen, font_);
        RECT bounds{0, 0, 0, 0};
        DrawTextA(screen, text.data(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
        width = bounds.right - bounds.left;
    }
    ReleaseDC(nullptr, screen);
    return width;
}

}  // namespace dorvane::win32

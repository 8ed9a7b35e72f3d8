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
    if (!font_) throw EOutOfResources("Cannot create the window font");
    measuring_ = CreateCompatibleDC(nullptr);
    if (!measuring_) {
        DeleteObject(font_);
        throw EOutOfResources("Cannot create the window font");
    }
    measuringFontBefore_ = SelectObject(measuring_, font_);
}

WindowFont::~WindowFont() {
    SelectObject(measuring_, measuringFontBefore_);
    DeleteDC(measuring_);
    DeleteObject(font_);
}

int WindowFont::labelTextWidth(std::string_view text) const {
    RECT bounds{0, 0, 0, 0};
    DrawTextA(measuring_, text.data(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
    return bounds.right - bounds.left;
}

}  // namespace dorvane::win32

#include "app/win32/WindowFont.h"

#include "app/form/ControlTable.h"
#include "app/win32/DpiScaling.h"
#include "app/win32/GdiObjects.h"
#include "platform/Errors.h"
#include "platform/WideText.h"

#include <cstdlib>
#include <string>

namespace dorvane::win32 {

namespace {

HFONT createFontFace(const char* face, UINT dpi) {
    return CreateFontA(scaledForDpi(form::WindowFontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       dpi == TableDpi ? OUT_DEFAULT_PRECIS : OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

int textHeightOf(HFONT font) {
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    const HGDIOBJ before = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, before);
    DeleteDC(dc);
    return metrics.tmHeight;
}

// "MS Sans Serif" is a bitmap font of a few sizes, the 11 pixels of 96 pixels per inch among
// them; where a denser screen's size is not one of them (Wine has none above 20 pixels of
// text), the system's outline sans serif takes its place so that text fills its controls.
HFONT createWindowFont(UINT dpi) {
    const HFONT table = createFontFace(std::string(form::WindowFontFace).c_str(), dpi);
    if (dpi == TableDpi || !table) return table;
    const int wanted = scaledForDpi(form::WindowTextHeight, dpi);
    if (std::abs(textHeightOf(table) - wanted) <= 1) return table;
    for (const char* face : {"Microsoft Sans Serif", "Tahoma"}) {
        const HFONT outline = createFontFace(face, dpi);
        if (outline && std::abs(textHeightOf(outline) - wanted) <= 1) {
            DeleteObject(table);
            return outline;
        }
        if (outline) DeleteObject(outline);
    }
    return table;
}

}  // namespace

WindowFont::WindowFont() : font_(createWindowFont(TableDpi)) {
    if (!font_) throw EOutOfResources("Cannot create the window font");
    measuring_ = CreateCompatibleDC(nullptr);
    if (!measuring_) {
        DeleteObject(font_);
        throw EOutOfResources("Cannot create the window font");
    }
    measuringFontBefore_ = SelectObject(measuring_, font_);
}

void WindowFont::setDpi(UINT dpi) {
    if (dpi == dpi_) return;
    const HFONT scaled = createWindowFont(dpi);
    if (!scaled) throw EOutOfResources("Cannot create the window font");
    SelectObject(measuring_, scaled);
    DeleteObject(font_);
    font_ = scaled;
    dpi_ = dpi;
}

WindowFont::~WindowFont() {
    SelectObject(measuring_, measuringFontBefore_);
    DeleteDC(measuring_);
    DeleteObject(font_);
}

int WindowFont::labelTextWidth(std::string_view text) const {
    RECT bounds{0, 0, 0, 0};
    const std::wstring wide = platform::wideText(text);
    DrawTextW(measuring_, wide.data(), static_cast<int>(wide.size()), &bounds, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
    return tableLengthAt(bounds.right - bounds.left, dpi_);
}

}  // namespace dorvane::win32

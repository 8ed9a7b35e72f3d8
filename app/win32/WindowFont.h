#pragma once

#include <windows.h>

#include <string_view>

namespace dorvane::win32 {

// The one font of the window and all its controls: "MS Sans Serif", 11 pixels high at 96
// pixels per inch and as much taller as the window's screen is denser.
class WindowFont {
public:
    // Throws when the system cannot make the font.
    WindowFont();
    ~WindowFont();
    WindowFont(const WindowFont&) = delete;
    WindowFont& operator=(const WindowFont&) = delete;

    HFONT handle() const { return font_; }
    // Makes the font anew for this density; the controls take the new handle.
    void setDpi(UINT dpi);
    // The width of a text as a static control draws it ("&" underlines, "&&" is one "&"), in
    // the control table's pixels, which the labels' widths are given in.
    int labelTextWidth(std::string_view text) const;

private:
    HFONT font_;
    UINT dpi_ = 96;
    // A memory device context holding the font, made once: the form measures a label for every
    // folder of a walk, and a screen DC fetched each time cost Wine a trip to the X server.
    HDC measuring_ = nullptr;
    HGDIOBJ measuringFontBefore_ = nullptr;
};

}  // namespace dorvane::win32

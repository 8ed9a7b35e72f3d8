#pragma once

#include <windows.h>

#include <string_view>

namespace dorvane::win32 {

// The one font of the window and all its controls: "MS Sans Serif", 11 pixels high.
class WindowFont {
public:
    // Throws when the system cannot make the font.
    WindowFont();
    ~WindowFont();
    WindowFont(const WindowFont&) = delete;
    WindowFont& operator=(const WindowFont&) = delete;

    HFONT handle() const { return font_; }
    // The width of a text as a static control draws it: "&" underlines, "&&" is one "&".
    int labelTextWidth(std::string_view text) const;

private:
    HFONT font_;
    // A memory device context holding the font, made once: the form measures a label for every
    // folder of a walk, and a screen DC fetched each time cost Wine a trip to the X server.
    HDC measuring_ = nullptr;
    HGDIOBJ measuringFontBefore_ = nullptr;
};

}  // namespace dorvane::win32

#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace dorvane::form {

// The window's fifteen controls, in the order the window creates them.
enum class ControlId { cursdl, seldirl, dfl, drlb, fllb, drvcb, m3tm, sdrlb, lstcb, genecb, filme, grpme, lstall, alldrm, allfldlb };
inline constexpr std::size_t ControlCount = 15;

enum class ControlKind { Label, DirectoryList, FileList, DriveBox, Memo, Button, CheckBox };

inline constexpr int NoTabStop = -1;

// One control as the window's stored description has it. Geometry is in client-area pixels.
struct ControlDescription {
    ControlId id;
    std::string_view name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    std::string_view firstText;  // caption, or the memo's one first line; empty for lists
    int tabOrder;                // NoTabStop for labels
    bool visible;
    char accelerator;  // the upper-case letter after "&" in a caption, 0 for none
    int itemHeight;    // row height of a list, 0 for other controls
    // What a screen reader calls the control; empty where its own text names it (the labels,
    // whose name is the text they show, the buttons and the check box).
    std::string_view accessibleName;
};

// Every control in creation order.
std::span<const ControlDescription> controlTable();
const ControlDescription& controlDescription(ControlId id);
// The controls Tab visits, in tab order: visible ones with a tab number.
std::span<const ControlId> tabStops();

inline constexpr int WindowOuterWidth = 620;
inline constexpr int WindowOuterHeight = 446;
// How far the visible controls reach; a smaller client area scrolls.
inline constexpr int ControlsWidth = 611;
inline constexpr int ControlsHeight = 413;
// The client area a Windows frame leaves of the outer size; a window manager's frame may take
// more, but the client keeps at least this much, so the controls never start scrolled.
inline constexpr int WindowClientWidth = 612;
inline constexpr int WindowClientHeight = 419;
inline constexpr std::string_view WindowFontFace = "MS Sans Serif";
inline constexpr int WindowFontHeight = -11;  // a character height of 11 pixels
inline constexpr int WindowTextHeight = 13;

struct WindowOrigin {
    int left = 0;
    int top = 0;
    bool operator==(const WindowOrigin&) const = default;
};

// Where the window opens on a screen of this full size: centred, each coordinate at least 0.
// The outer size is the table's unless the frame or the screen's density made it larger.
WindowOrigin centredWindowOrigin(int screenWidth, int screenHeight, int outerWidth = WindowOuterWidth,
                                 int outerHeight = WindowOuterHeight);

}  // namespace dorvane::form

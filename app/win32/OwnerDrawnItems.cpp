/*
 * Paints the rows of the owner-drawn lists and of the drive box from a DRAWITEMSTRUCT. Each draw
 * function first answers a focus-only notice with the focus mark alone. Otherwise an ItemPainter
 * fills the row and sets its colours for the length of one draw. The icon, if any, and the text
 * are then placed left to right, with gaps passed through scaledForDpi.
 */
#include "app/win32/OwnerDrawnItems.h"

#include "app/win32/ControlIcons.h"
#include "app/win32/DpiScaling.h"
#include "app/win32/GdiObjects.h"
#include "platform/WideText.h"

namespace dorvane::win32 {
namespace {

// Both are pixels at 96 per inch, before scaling: TextGap is the space from the row's left edge,
// IconGap the space between the icon and the text.
constexpr int TextGap = 2;
constexpr int IconGap = 3;

bool isSelected(const DRAWITEMSTRUCT& item) { return (item.itemState & ODS_SELECTED) != 0; }
bool hasFocus(const DRAWITEMSTRUCT& item) { return (item.itemState & ODS_FOCUS) != 0; }
bool onlyFocusChanged(const DRAWITEMSTRUCT& item) { return item.itemAction == ODA_FOCUS; }

// The row's background and text colours by its selection; the focus mark is drawn last.
class ItemPainter {
public:
    // Member order matters here: the font is selected before the colours change, and because it is
    // a member it is put back only after the destructor body has drawn the focus mark.
    ItemPainter(const DRAWITEMSTRUCT& item, HFONT font)
        : item_(item), font_(item.hDC, font),
          previousText_(SetTextColor(item.hDC, GetSysColor(isSelected(item) ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT))),
          previousMode_(SetBkMode(item.hDC, TRANSPARENT)) {
        FillRect(item.hDC, &item.rcItem, GetSysColorBrush(isSelected(item) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    }
    // The focus mark comes last so that neither the background fill nor the text can paint over
    // it.
    ~ItemPainter() {
        SetBkMode(item_.hDC, previousMode_);
        SetTextColor(item_.hDC, previousText_);
        if (hasFocus(item_)) DrawFocusRect(item_.hDC, &item_.rcItem);
    }
    ItemPainter(const ItemPainter&) = delete;
    ItemPainter& operator=(const ItemPainter&) = delete;

    void text(std::string_view text, int left) const {
        RECT bounds = item_.rcItem;
        bounds.left = left;
        const std::wstring wide = platform::wideText(text);
        DrawTextW(item_.hDC, wide.data(), static_cast<int>(wide.size()), &bounds,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    int iconTop(UINT dpi) const {
        // Centres the icon vertically: a 20-pixel row with a 16-pixel icon puts the icon's top 2
        // pixels below the row's top.
        return static_cast<int>(item_.rcItem.top) + (item_.rcItem.bottom - item_.rcItem.top - iconSizeAt(dpi)) / 2;
    }

private:
    const DRAWITEMSTRUCT& item_;
    SelectedObject font_;
    COLORREF previousText_;
    int previousMode_;
};

}  // namespace

void drawNoItem(const DRAWITEMSTRUCT& item) {
    // DrawFocusRect inverts pixels, so on a focus-only notice a second call removes a mark that an
    // earlier call drew.
    if (hasFocus(item) || onlyFocusChanged(item)) DrawFocusRect(item.hDC, &item.rcItem);
}

void drawListingEntry(const DRAWITEMSTRUCT& item, HFONT font, std::string_view text, UINT dpi) {
    if (onlyFocusChanged(item)) return drawNoItem(item);
    const ItemPainter painter(item, font);
    painter.text(text, item.rcItem.left + scaledForDpi(TextGap, dpi));
}

void drawTreeRow(const DRAWITEMSTRUCT& item, HFONT font, const navigation::TreeRow& row, UINT dpi) {
    if (onlyFocusChanged(item)) return drawNoItem(item);
    const ItemPainter painter(item, font);
    // Before scaling, a row at level 2 starts its icon 2 + 2*8 = 18 pixels in; its text follows
    // after the icon and IconGap.
    const int iconLeft = item.rcItem.left + scaledForDpi(TextGap + row.level * TreeIndentPerLevel, dpi);
    drawFolderIcon(item.hDC, iconLeft, painter.iconTop(dpi), row.kind, dpi);
    painter.text(row.text, iconLeft + iconSizeAt(dpi) + scaledForDpi(IconGap, dpi));
}

void drawDriveItem(const DRAWITEMSTRUCT& item, HFONT font, const navigation::DriveItem& drive, UINT dpi) {
    if (onlyFocusChanged(item)) return drawNoItem(item);
    const ItemPainter painter(item, font);
    const int iconLeft = item.rcItem.left + scaledForDpi(TextGap, dpi);
    drawDriveIcon(item.hDC, iconLeft, painter.iconTop(dpi), drive.kind, dpi);
    painter.text(drive.text, iconLeft + iconSizeAt(dpi) + scaledForDpi(IconGap, dpi));
}

}  // namespace dorvane::win32

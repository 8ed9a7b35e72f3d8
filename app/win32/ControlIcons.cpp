#include "app/win32/ControlIcons.h"

#include "app/form/ControlIcons.h"
#include "app/win32/GdiObjects.h"

#include <vector>

namespace dorvane::win32 {
namespace {

COLORREF colourOf(form::IconColour colour) { return RGB(colour.red, colour.green, colour.blue); }

// Draws the shapes relative to the icon's corner, each in its outline and fill.
void draw(HDC dc, int left, int top, std::span<const form::IconShape> shapes) {
    for (const form::IconShape& shape : shapes) {
        const OwnedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colourOf(shape.outline)));
        const OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(colourOf(shape.fill)));
        const SelectedObject selectedPen(dc, pen.get());
        const SelectedObject selectedBrush(dc, brush.get());
        const form::IconPoint first = shape.corners[0];
        const form::IconPoint last = shape.corners.back();
        // GDI leaves out the right and bottom edge of a box and the last point of a line.
        switch (shape.kind) {
        case form::IconShapeKind::Box:
            Rectangle(dc, left + first.x, top + first.y, left + last.x + 1, top + last.y + 1);
            break;
        case form::IconShapeKind::Ellipse:
            Ellipse(dc, left + first.x, top + first.y, left + last.x + 1, top + last.y + 1);
            break;
        case form::IconShapeKind::Polygon: {
            std::vector<POINT> points;
            for (const form::IconPoint& corner : shape.corners) points.push_back({left + corner.x, top + corner.y});
            Polygon(dc, points.data(), static_cast<int>(points.size()));
            break;
        }
        case form::IconShapeKind::Line: {
            // One step past the end, so that the end is drawn at every density.
            const int stepX = (last.x > first.x) - (last.x < first.x);
            const int stepY = (last.y > first.y) - (last.y < first.y);
            MoveToEx(dc, left + first.x, top + first.y, nullptr);
            LineTo(dc, left + last.x + stepX, top + last.y + stepY);
            break;
        }
        }
    }
}

// At 96 pixels per inch the icon is drawn as it reads, at its corner; on a denser screen the
// corner becomes the origin of a mapping scaled by the density, the device context's own
// mapping coming back afterwards.
class IconSpace {
public:
    IconSpace(HDC dc, int left, int top, UINT dpi) : dc_(dc), left_(left), top_(top), saved_(0) {
        if (dpi == TableDpi) return;
        POINT corner{left, top};
        LPtoDP(dc_, &corner, 1);
        saved_ = SaveDC(dc_);
        SetMapMode(dc_, MM_ANISOTROPIC);
        SetWindowOrgEx(dc_, 0, 0, nullptr);
        SetWindowExtEx(dc_, static_cast<int>(TableDpi), static_cast<int>(TableDpi), nullptr);
        SetViewportExtEx(dc_, static_cast<int>(dpi), static_cast<int>(dpi), nullptr);
        SetViewportOrgEx(dc_, corner.x, corner.y, nullptr);
        left_ = top_ = 0;
    }
    ~IconSpace() {
        if (saved_ != 0) RestoreDC(dc_, saved_);
    }
    IconSpace(const IconSpace&) = delete;
    IconSpace& operator=(const IconSpace&) = delete;

    int left() const { return left_; }
    int top() const { return top_; }

private:
    HDC dc_;
    int left_;
    int top_;
    int saved_;
};

}  // namespace

void drawFolderIcon(HDC dc, int left, int top, navigation::TreeRow::Kind kind, UINT dpi) {
    const IconSpace space(dc, left, top, dpi);
    draw(dc, space.left(), space.top(), form::folderIcon(kind));
}

void drawDriveIcon(HDC dc, int left, int top, platform::DriveKind kind, UINT dpi) {
    const IconSpace space(dc, left, top, dpi);
    draw(dc, space.left(), space.top(), form::driveIcon(kind));
}

}  // namespace dorvane::win32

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
        case form::IconShapeKind::Line:
            MoveToEx(dc, left + first.x, top + first.y, nullptr);
            LineTo(dc, left + last.x, top + last.y);
            SetPixelV(dc, left + last.x, top + last.y, colourOf(shape.outline));
            break;
        }
    }
}

}  // namespace

void drawFolderIcon(HDC dc, int left, int top, navigation::TreeRow::Kind kind) {
    draw(dc, left, top, form::folderIcon(kind));
}

void drawDriveIcon(HDC dc, int left, int top, platform::DriveKind kind) { draw(dc, left, top, form::driveIcon(kind)); }

}  // namespace dorvane::win32

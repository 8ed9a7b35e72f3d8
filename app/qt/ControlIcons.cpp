#include "app/qt/ControlIcons.h"

#include "app/form/ControlIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace dorvane::qtskin {
namespace {

QColor colourOf(form::IconColour colour) { return QColor(colour.red, colour.green, colour.blue); }

// Drawn at the size asked for through the pixmap's pixel ratio, so the shapes keep to the
// 16-pixel grid; the icon is a plain picture of that size again.
QIcon drawn(std::span<const form::IconShape> shapes, int size) {
    QPixmap pixmap(size, size);
    pixmap.setDevicePixelRatio(static_cast<qreal>(size) / form::IconSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        for (const form::IconShape& shape : shapes) {
            painter.setPen(colourOf(shape.outline));
            painter.setBrush(colourOf(shape.fill));
            const form::IconPoint first = shape.corners[0];
            const form::IconPoint last = shape.corners.back();
            // A rectangle of width w covers w + 1 pixels once its outline is drawn.
            switch (shape.kind) {
            case form::IconShapeKind::Box:
                painter.drawRect(first.x, first.y, last.x - first.x, last.y - first.y);
                break;
            case form::IconShapeKind::Ellipse:
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.drawEllipse(QRectF(first.x + 0.5, first.y + 0.5, last.x - first.x, last.y - first.y));
                painter.setRenderHint(QPainter::Antialiasing, false);
                break;
            case form::IconShapeKind::Polygon: {
                QPolygon polygon;
                for (const form::IconPoint& corner : shape.corners) polygon << QPoint(corner.x, corner.y);
                painter.drawPolygon(polygon);
                break;
            }
            case form::IconShapeKind::Line: painter.drawLine(first.x, first.y, last.x, last.y); break;
            }
        }
    }
    pixmap.setDevicePixelRatio(1);
    return QIcon(pixmap);
}

}  // namespace

QIcon folderRowIcon(navigation::TreeRow::Kind kind, int size) { return drawn(form::folderIcon(kind), size); }

QIcon driveKindIcon(platform::DriveKind kind, int size) { return drawn(form::driveIcon(kind), size); }

}  // namespace dorvane::qtskin

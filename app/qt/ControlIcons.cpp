#include "app/qt/ControlIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dorvane::qtskin {
namespace {

constexpr int IconSize = 16;
constexpr QRgb Outline = 0x705810;
constexpr QRgb FolderBack = 0xd8b040;
constexpr QRgb FolderFront = 0xf8d868;

// Drawn at the size asked for through the pixmap's pixel ratio, so the painters below keep to
// the 16-pixel grid; iconOf() makes it a plain picture of that size again.
QPixmap blankPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.setDevicePixelRatio(static_cast<qreal>(size) / IconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon iconOf(QPixmap pixmap) {
    pixmap.setDevicePixelRatio(1);
    return QIcon(pixmap);
}

QPixmap closedFolder(int size) {
    QPixmap pixmap = blankPixmap(size);
    QPainter painter(&pixmap);
    painter.setPen(QColor(Outline));
    painter.setBrush(QColor(FolderBack));
    painter.drawRect(1, 3, 5, 2);
    painter.setBrush(QColor(FolderFront));
    painter.drawRect(1, 4, 13, 9);
    return pixmap;
}

QPixmap openFolder(bool current, int size) {
    QPixmap pixmap = blankPixmap(size);
    QPainter painter(&pixmap);
    painter.setPen(QColor(Outline));
    painter.setBrush(QColor(FolderBack));
    painter.drawRect(1, 3, 5, 2);
    painter.drawRect(1, 4, 12, 9);
    if (current) {
        // A sheet standing in the open folder marks the folder the tree is on.
        painter.setBrush(Qt::white);
        painter.drawRect(4, 1, 7, 9);
    }
    QPainterPath flap;
    flap.moveTo(1, 13);
    flap.lineTo(4, 7);
    flap.lineTo(15, 7);
    flap.lineTo(12, 13);
    flap.closeSubpath();
    painter.setBrush(QColor(FolderFront));
    painter.drawPath(flap);
    return pixmap;
}

QPixmap driveBody(const QColor& face, int size) {
    QPixmap pixmap = blankPixmap(size);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(face);
    painter.drawRect(1, 5, 13, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0xc0, 0x20));
    painter.drawRect(11, 9, 2, 1);
    return pixmap;
}

QPixmap removableDrive(int size) {
    QPixmap pixmap = blankPixmap(size);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x10, 0x10, 0x40));
    painter.setBrush(QColor(0x30, 0x40, 0x90));
    painter.drawRect(2, 1, 11, 13);
    painter.setBrush(QColor(0xd0, 0xd0, 0xd0));
    painter.drawRect(5, 1, 5, 4);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 8, 7, 6);
    return pixmap;
}

QPixmap cdRomDrive(int size) {
    QPixmap pixmap = blankPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(QColor(0xd8, 0xd8, 0xe8));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(6, 6, 4, 4));
    return pixmap;
}

QPixmap networkDrive(int size) {
    QPixmap pixmap = driveBody(QColor(0xc0, 0xc0, 0xc0), size);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawLine(7, 11, 7, 14);
    painter.drawLine(3, 14, 12, 14);
    return pixmap;
}

QPixmap ramDisk(int size) {
    QPixmap pixmap = blankPixmap(size);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x10, 0x40, 0x10));
    painter.setBrush(QColor(0x30, 0x90, 0x40));
    painter.drawRect(1, 5, 13, 5);
    for (int x = 2; x < 14; x += 3) painter.drawLine(x, 11, x, 13);
    return pixmap;
}

}  // namespace

QIcon folderRowIcon(navigation::TreeRow::Kind kind, int size) {
    using Kind = navigation::TreeRow::Kind;
    switch (kind) {
    case Kind::Root:
    case Kind::Ancestor:
        return iconOf(openFolder(false, size));
    case Kind::Current:
        return iconOf(openFolder(true, size));
    case Kind::Subfolder:
        break;
    }
    return iconOf(closedFolder(size));
}

QIcon driveKindIcon(platform::DriveKind kind, int size) {
    using platform::DriveKind;
    switch (kind) {
    case DriveKind::Removable:
        return iconOf(removableDrive(size));
    case DriveKind::CdRom:
        return iconOf(cdRomDrive(size));
    case DriveKind::Remote:
        return iconOf(networkDrive(size));
    case DriveKind::RamDisk:
        return iconOf(ramDisk(size));
    case DriveKind::Fixed:
        break;
    }
    return iconOf(driveBody(QColor(0xb0, 0xb0, 0xb0), size));
}

}  // namespace dorvane::qtskin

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

QPixmap blankPixmap() {
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap closedFolder() {
    QPixmap pixmap = blankPixmap();
    QPainter painter(&pixmap);
    painter.setPen(QColor(Outline));
    painter.setBrush(QColor(FolderBack));
    painter.drawRect(1, 3, 5, 2);
    painter.setBrush(QColor(FolderFront));
    painter.drawRect(1, 4, 13, 9);
    return pixmap;
}

QPixmap openFolder(bool current) {
    QPixmap pixmap = blankPixmap();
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

QPixmap driveBody(const QColor& face) {
    QPixmap pixmap = blankPixmap();
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(face);
    painter.drawRect(1, 5, 13, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0xc0, 0x20));
    painter.drawRect(11, 9, 2, 1);
    return pixmap;
}

QPixmap removableDrive() {
    QPixmap pixmap = blankPixmap();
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

QPixmap cdRomDrive() {
    QPixmap pixmap = blankPixmap();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(QColor(0xd8, 0xd8, 0xe8));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(6, 6, 4, 4));
    return pixmap;
}

QPixmap networkDrive() {
    QPixmap pixmap = driveBody(QColor(0xc0, 0xc0, 0xc0));
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawLine(7, 11, 7, 14);
    painter.drawLine(3, 14, 12, 14);
    return pixmap;
}

QPixmap ramDisk() {
    QPixmap pixmap = blankPixmap();
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x10, 0x40, 0x10));
    painter.setBrush(QColor(0x30, 0x90, 0x40));
    painter.drawRect(1, 5, 13, 5);
    for (int x = 2; x < 14; x += 3) painter.drawLine(x, 11, x, 13);
    return pixmap;
}

}  // namespace

QIcon folderRowIcon(navigation::TreeRow::Kind kind) {
    using Kind = navigation::TreeRow::Kind;
    switch (kind) {
    case Kind::Root:
    case Kind::Ancestor:
        return QIcon(openFolder(false));
    case Kind::Current:
        return QIcon(openFolder(true));
    case Kind::Subfolder:
        break;
    }
    return QIcon(closedFolder());
}

QIcon driveKindIcon(platform::DriveKind kind) {
    using platform::DriveKind;
    switch (kind) {
    case DriveKind::Removable:
        return QIcon(removableDrive());
    case DriveKind::CdRom:
        return QIcon(cdRomDrive());
    case DriveKind::Remote:
        return QIcon(networkDrive());
    case DriveKind::RamDisk:
        return QIcon(ramDisk());
    case DriveKind::Fixed:
        break;
    }
    return QIcon(driveBody(QColor(0xb0, 0xb0, 0xb0)));
}

}  // namespace dorvane::qtskin

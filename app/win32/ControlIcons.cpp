#include "app/win32/ControlIcons.h"

#include "app/win32/GdiObjects.h"

#include <initializer_list>
#include <vector>

namespace dorvane::win32 {
namespace {

constexpr COLORREF FolderOutline = RGB(0x70, 0x58, 0x10);
constexpr COLORREF FolderBack = RGB(0xd8, 0xb0, 0x40);
constexpr COLORREF FolderFront = RGB(0xf8, 0xd8, 0x68);
constexpr COLORREF Sheet = RGB(0xff, 0xff, 0xff);
constexpr COLORREF DriveOutline = RGB(0x40, 0x40, 0x40);
constexpr COLORREF DriveLight = RGB(0x20, 0xc0, 0x20);

// Draws shapes in one outline and one fill, relative to the icon's corner.
class IconPainter {
public:
    IconPainter(HDC dc, int left, int top, COLORREF outline, COLORREF fill)
        : dc_(dc), left_(left), top_(top), pen_(CreatePen(PS_SOLID, 1, outline)), brush_(CreateSolidBrush(fill)),
          selectedPen_(dc, pen_.get()), selectedBrush_(dc, brush_.get()) {}

    // Corners inclusive, as the pixels read in the picture.
    void box(int x1, int y1, int x2, int y2) { Rectangle(dc_, left_ + x1, top_ + y1, left_ + x2 + 1, top_ + y2 + 1); }
    void ellipse(int x1, int y1, int x2, int y2) { Ellipse(dc_, left_ + x1, top_ + y1, left_ + x2 + 1, top_ + y2 + 1); }
    void polygon(std::initializer_list<POINT> corners) {
        std::vector<POINT> points;
        for (const POINT& corner : corners) points.push_back({left_ + corner.x, top_ + corner.y});
        Polygon(dc_, points.data(), static_cast<int>(points.size()));
    }
    void line(int x1, int y1, int x2, int y2) {
        MoveToEx(dc_, left_ + x1, top_ + y1, nullptr);
        LineTo(dc_, left_ + x2, top_ + y2);
    }

private:
    HDC dc_;
    int left_;
    int top_;
    OwnedGdiObject<HPEN> pen_;
    OwnedGdiObject<HBRUSH> brush_;
    SelectedObject selectedPen_;
    SelectedObject selectedBrush_;
};

void closedFolder(HDC dc, int left, int top) {
    IconPainter(dc, left, top, FolderOutline, FolderBack).box(1, 3, 6, 5);
    IconPainter(dc, left, top, FolderOutline, FolderFront).box(1, 4, 14, 13);
}

void openFolder(HDC dc, int left, int top, bool current) {
    {
        IconPainter back(dc, left, top, FolderOutline, FolderBack);
        back.box(1, 3, 6, 5);
        back.box(1, 4, 13, 13);
    }
    // A sheet standing in the open folder marks the folder the tree is on.
    if (current) IconPainter(dc, left, top, FolderOutline, Sheet).box(4, 1, 11, 10);
    IconPainter(dc, left, top, FolderOutline, FolderFront).polygon({{1, 13}, {4, 7}, {15, 7}, {12, 13}});
}

void fixedDrive(HDC dc, int left, int top, COLORREF face) {
    IconPainter(dc, left, top, DriveOutline, face).box(1, 5, 14, 11);
    IconPainter(dc, left, top, DriveLight, DriveLight).box(11, 9, 12, 9);
}

void removableDrive(HDC dc, int left, int top) {
    IconPainter(dc, left, top, RGB(0x10, 0x10, 0x40), RGB(0x30, 0x40, 0x90)).box(2, 1, 13, 14);
    IconPainter(dc, left, top, RGB(0x10, 0x10, 0x40), RGB(0xd0, 0xd0, 0xd0)).box(5, 1, 10, 5);
    IconPainter(dc, left, top, RGB(0x10, 0x10, 0x40), Sheet).box(4, 8, 11, 14);
}

void cdRomDrive(HDC dc, int left, int top) {
    IconPainter(dc, left, top, RGB(0x60, 0x60, 0x60), RGB(0xd8, 0xd8, 0xe8)).ellipse(1, 1, 14, 14);
    IconPainter(dc, left, top, RGB(0x60, 0x60, 0x60), Sheet).ellipse(6, 6, 9, 9);
}

void networkDrive(HDC dc, int left, int top) {
    fixedDrive(dc, left, top, RGB(0xc0, 0xc0, 0xc0));
    IconPainter cable(dc, left, top, RGB(0x20, 0x20, 0x20), RGB(0x20, 0x20, 0x20));
    cable.line(7, 11, 7, 15);
    cable.line(3, 14, 13, 14);
}

void ramDisk(HDC dc, int left, int top) {
    IconPainter chip(dc, left, top, RGB(0x10, 0x40, 0x10), RGB(0x30, 0x90, 0x40));
    chip.box(1, 5, 14, 10);
    for (int x = 2; x < 14; x += 3) chip.line(x, 11, x, 14);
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
    using Kind = navigation::TreeRow::Kind;
    switch (kind) {
    case Kind::Root:
    case Kind::Ancestor: openFolder(dc, space.left(), space.top(), false); return;
    case Kind::Current: openFolder(dc, space.left(), space.top(), true); return;
    case Kind::Subfolder: closedFolder(dc, space.left(), space.top()); return;
    }
}

void drawDriveIcon(HDC dc, int left, int top, platform::DriveKind kind, UINT dpi) {
    const IconSpace space(dc, left, top, dpi);
    using platform::DriveKind;
    switch (kind) {
    case DriveKind::Removable: removableDrive(dc, space.left(), space.top()); return;
    case DriveKind::CdRom: cdRomDrive(dc, space.left(), space.top()); return;
    case DriveKind::Remote: networkDrive(dc, space.left(), space.top()); return;
    case DriveKind::RamDisk: ramDisk(dc, space.left(), space.top()); return;
    case DriveKind::Fixed: fixedDrive(dc, space.left(), space.top(), RGB(0xb0, 0xb0, 0xb0)); return;
    }
}

}  // namespace dorvane::win32

/*
 * Describes every icon as a fixed list of shapes in a 16 x 16 grid, built from shared colour and
 * corner arrays, so that each skin can draw them with its own painter. folderIcon and driveIcon
 * choose a list by kind and return a span over namespace-scope constexpr arrays. Those arrays have
 * static storage, so a returned span, and each shape's span of corners, stays valid for the whole
 * run. Shapes are painted in list order, each over the ones before it, so a later shape hides
 * whatever it overlaps.
 */
#include "app/form/ControlIcons.h"

#include <array>

namespace dorvane::form {
namespace {

using Kind = IconShapeKind;

constexpr IconColour FolderOutline{0x70, 0x58, 0x10};
constexpr IconColour FolderBack{0xd8, 0xb0, 0x40};
constexpr IconColour FolderFront{0xf8, 0xd8, 0x68};
constexpr IconColour Sheet{0xff, 0xff, 0xff};
constexpr IconColour DriveOutline{0x40, 0x40, 0x40};
constexpr IconColour DriveLight{0x20, 0xc0, 0x20};
constexpr IconColour CartridgeOutline{0x10, 0x10, 0x40};
constexpr IconColour DiscOutline{0x60, 0x60, 0x60};
constexpr IconColour Cable{0x20, 0x20, 0x20};
constexpr IconColour ChipOutline{0x10, 0x40, 0x10};
constexpr IconColour Chip{0x30, 0x90, 0x40};

// The tab spans rows 3 to 5 and both folder fronts start at row 4, so the front, drawn after it,
// covers the tab's lower two rows and leaves its top row showing.
constexpr std::array<IconPoint, 2> Tab{{{1, 3}, {6, 5}}};
constexpr std::array<IconPoint, 2> ClosedFront{{{1, 4}, {14, 13}}};
constexpr std::array<IconPoint, 2> OpenBack{{{1, 4}, {13, 13}}};
constexpr std::array<IconPoint, 2> StandingSheet{{{4, 1}, {11, 10}}};
// The polygon closes back to its first corner. Its top edge at row 7 runs from x 4 to 15 and its
// bottom edge at row 13 from x 1 to 12, so the front leans right, past the back box, which ends at
// x 13.
constexpr std::array<IconPoint, 4> Flap{{{1, 13}, {4, 7}, {15, 7}, {12, 13}}};

constexpr std::array<IconShape, 2> ClosedFolder{{
    {Kind::Box, FolderOutline, FolderBack, Tab},
    {Kind::Box, FolderOutline, FolderFront, ClosedFront},
}};
// Uses the same tab as the closed folder, but its back box is one column narrower, and the slanted
// flap is drawn last, over that box.
constexpr std::array<IconShape, 3> OpenFolder{{
    {Kind::Box, FolderOutline, FolderBack, Tab},
    {Kind::Box, FolderOutline, FolderBack, OpenBack},
    {Kind::Polygon, FolderOutline, FolderFront, Flap},
}};
// A sheet standing in the open folder marks the folder the tree is on.
constexpr std::array<IconShape, 4> CurrentFolder{{
    {Kind::Box, FolderOutline, FolderBack, Tab},
    {Kind::Box, FolderOutline, FolderBack, OpenBack},
    {Kind::Box, FolderOutline, Sheet, StandingSheet},
    {Kind::Polygon, FolderOutline, FolderFront, Flap},
}};

constexpr std::array<IconPoint, 2> DriveBody{{{1, 5}, {14, 11}}};
// A box with inclusive corners, so it is two pixels, (11,9) and (12,9). Outline and fill share one
// colour, so it reads as a solid dot.
constexpr std::array<IconPoint, 2> Light{{{11, 9}, {12, 9}}};
constexpr std::array<IconPoint, 2> Cartridge{{{2, 1}, {13, 14}}};
constexpr std::array<IconPoint, 2> Shutter{{{5, 1}, {10, 5}}};
constexpr std::array<IconPoint, 2> CartridgeLabel{{{4, 8}, {11, 14}}};
constexpr std::array<IconPoint, 2> Disc{{{1, 1}, {14, 14}}};
constexpr std::array<IconPoint, 2> DiscHole{{{6, 6}, {9, 9}}};
// Starts at row 11, just below the drive body's bottom edge. It meets the across line at row 14,
// and together they form an inverted T under the drive.
constexpr std::array<IconPoint, 2> CableDown{{{7, 11}, {7, 14}}};
constexpr std::array<IconPoint, 2> CableAcross{{{3, 14}, {12, 14}}};
constexpr std::array<IconPoint, 2> ChipBody{{{1, 5}, {14, 10}}};
// Each leg is its own two-point array, so that each line shape's span can point at one element.
// The legs stand at x 2, 5, 8 and 11 and run from row 11, just under the body, to row 13.
constexpr std::array<std::array<IconPoint, 2>, 4> ChipLegs{{
    {{{2, 11}, {2, 13}}}, {{{5, 11}, {5, 13}}}, {{{8, 11}, {8, 13}}}, {{{11, 11}, {11, 13}}},
}};

// The body fill colours are written inline because each is used by only one icon. The drive
// outline and light colours are shared.
constexpr std::array<IconShape, 2> FixedDrive{{
    {Kind::Box, DriveOutline, {0xb0, 0xb0, 0xb0}, DriveBody},
    {Kind::Box, DriveLight, DriveLight, Light},
}};
constexpr std::array<IconShape, 4> NetworkDrive{{
    {Kind::Box, DriveOutline, {0xc0, 0xc0, 0xc0}, DriveBody},
    {Kind::Box, DriveLight, DriveLight, Light},
    {Kind::Line, Cable, Cable, CableDown},
    {Kind::Line, Cable, Cable, CableAcross},
}};
constexpr std::array<IconShape, 3> RemovableDrive{{
    {Kind::Box, CartridgeOutline, {0x30, 0x40, 0x90}, Cartridge},
    {Kind::Box, CartridgeOutline, {0xd0, 0xd0, 0xd0}, Shutter},
    {Kind::Box, CartridgeOutline, Sheet, CartridgeLabel},
}};
constexpr std::array<IconShape, 2> CdRomDrive{{
    {Kind::Ellipse, DiscOutline, {0xd8, 0xd8, 0xe8}, Disc},
    {Kind::Ellipse, DiscOutline, Sheet, DiscHole},
}};
constexpr std::array<IconShape, 5> RamDisk{{
    {Kind::Box, ChipOutline, Chip, ChipBody},
    {Kind::Line, ChipOutline, Chip, ChipLegs[0]},
    {Kind::Line, ChipOutline, Chip, ChipLegs[1]},
    {Kind::Line, ChipOutline, Chip, ChipLegs[2]},
    {Kind::Line, ChipOutline, Chip, ChipLegs[3]},
}};

}  // namespace

// Root and Ancestor rows both get the open folder. Subfolder breaks out of the switch, so the
// return below also serves any value the switch does not name.
std::span<const IconShape> folderIcon(navigation::TreeRow::Kind kind) {
    using Row = navigation::TreeRow::Kind;
    switch (kind) {
    case Row::Root:
    case Row::Ancestor: return OpenFolder;
    case Row::Current: return CurrentFolder;
    case Row::Subfolder: break;
    }
    return ClosedFolder;
}

// Fixed breaks out of the switch to the same fallback as any value the switch does not name, so an
// unlisted kind is drawn as a fixed drive.
std::span<const IconShape> driveIcon(platform::DriveKind kind) {
    using platform::DriveKind;
    switch (kind) {
    case DriveKind::Removable: return RemovableDrive;
    case DriveKind::CdRom: return CdRomDrive;
    case DriveKind::Remote: return NetworkDrive;
    case DriveKind::RamDisk: return RamDisk;
    case DriveKind::Fixed: break;
    }
    return FixedDrive;
}

}  // namespace dorvane::form

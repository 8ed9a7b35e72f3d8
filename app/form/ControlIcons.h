#pragma once

#include "app/navigation/DirectoryTree.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <span>

namespace dorvane::form {

// The tree's folder pictures and the drive box's drive pictures, described once and drawn by
// each skin with its own painter: 16 x 16 pixels of shapes in the order they are drawn.
inline constexpr int IconSize = 16;

struct IconColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct IconPoint {
    int x;
    int y;
};

enum class IconShapeKind {
    Box,      // corners[0] to corners[1], both inclusive, as the pixels read in the picture
    Ellipse,  // inside the box of corners[0] and corners[1]
    Polygon,  // through every corner, closed
    Line,     // from corners[0] to corners[1], both ends drawn
};

struct IconShape {
    IconShapeKind kind;
    IconColour outline;
    IconColour fill;  // unused by a line
    std::span<const IconPoint> corners;
};

std::span<const IconShape> folderIcon(navigation::TreeRow::Kind kind);
std::span<const IconShape> driveIcon(platform::DriveKind kind);

}  // namespace dorvane::form

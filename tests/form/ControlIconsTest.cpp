/*
 * Checks the icon tables: each tree row kind and each drive kind yields a non-empty list of
 * shapes. All corners lie inside the IconSize square, polygons have at least three corners and
 * every other shape has exactly two. The last two checks also make the current folder and the
 * subfolders look different from the ancestors.
 */
#include "app/form/ControlIcons.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvane::form {
namespace {

using Row = navigation::TreeRow::Kind;
using platform::DriveKind;

// Every skin draws these shapes as they are: a corner off the square would draw over the
// row's text, and a box, ellipse or line takes exactly two corners.
void expectDrawable(std::span<const IconShape> shapes, const std::string& name) {
    ASSERT_FALSE(shapes.empty()) << name;
    for (const IconShape& shape : shapes) {
        const std::size_t wanted = shape.kind == IconShapeKind::Polygon ? 3 : 2;
        if (shape.kind == IconShapeKind::Polygon)
            EXPECT_GE(shape.corners.size(), wanted) << name;
        else
            EXPECT_EQ(shape.corners.size(), wanted) << name;
        for (const IconPoint& corner : shape.corners) {
            // The square runs from 0 to IconSize - 1 on each axis, so a corner at IconSize itself
            // already fails.
            EXPECT_TRUE(corner.x >= 0 && corner.x < IconSize && corner.y >= 0 && corner.y < IconSize)
                << name << ": " << corner.x << "," << corner.y;
        }
    }
}

TEST(ControlIcons, EveryRowAndDriveKindHasAPictureInsideTheSquare) {
    for (const auto& [kind, name] : {std::pair{Row::Root, "root"}, std::pair{Row::Ancestor, "ancestor"},
                                     std::pair{Row::Current, "current"}, std::pair{Row::Subfolder, "subfolder"}})
        expectDrawable(folderIcon(kind), name);
    for (const auto& [kind, name] :
         {std::pair{DriveKind::Removable, "removable"}, std::pair{DriveKind::Fixed, "fixed"},
          std::pair{DriveKind::Remote, "remote"}, std::pair{DriveKind::CdRom, "CD-ROM"},
          std::pair{DriveKind::RamDisk, "RAM disk"}})
        expectDrawable(driveIcon(kind), name);
    // This compares where the tables start, not what they hold, so Current and Subfolder each need
    // a table of their own, apart from Ancestor's.
    EXPECT_NE(folderIcon(Row::Current).data(), folderIcon(Row::Ancestor).data()) << "the tree's own folder stands out";
    EXPECT_NE(folderIcon(Row::Subfolder).data(), folderIcon(Row::Ancestor).data()) << "closed below, open above";
}

}  // namespace
}  // namespace dorvane::form

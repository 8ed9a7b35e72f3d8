#pragma once

#include "app/navigation/DirectoryTree.h"
#include "platform/FileSystem.h"

#include <QIcon>

namespace dorvane::qtskin {

// The form's pictures drawn as icons on their grid of 16 x 16 at this size, new on each call:
// the tree's folder rows and the drive kinds.
QIcon folderRowIcon(navigation::TreeRow::Kind kind, int size = 16);
QIcon driveKindIcon(platform::DriveKind kind, int size = 16);

}  // namespace dorvane::qtskin

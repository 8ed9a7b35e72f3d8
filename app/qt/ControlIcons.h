#pragma once

#include "app/navigation/DirectoryTree.h"
#include "platform/FileSystem.h"

#include <QIcon>

namespace dorvane::qtskin {

// The form's 16 x 16 pictures drawn as icons, new on each call: the tree's folder rows and the
// drive kinds.
QIcon folderRowIcon(navigation::TreeRow::Kind kind);
QIcon driveKindIcon(platform::DriveKind kind);

}  // namespace dorvane::qtskin

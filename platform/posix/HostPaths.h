#pragma once

#include "platform/WindowsPath.h"
#include "platform/posix/DriveTable.h"

#include <string>
#include <vector>

namespace dorvane::platform {

// Between the host's paths and the Windows form of the drives mapped onto host folders:
// X:\a\b is the host folder <X's hostRoot>/a/b.

// A Windows-form path has no way to carry these; a "\" in a name would even climb out of the
// walked tree ("..\..\etc"), and CR or LF would split a playlist line.
bool isUnrepresentable(const char* name);

// The drive whose root holds the resolved host folder most closely; nullptr for none.
const DriveMapping* closestDriveFor(const std::vector<DriveMapping>& drives, const std::string& resolved);

// The Windows-form path of a resolved host folder on its drive, as far down as its names can be
// written in that form; `whole` tells whether that is all the way.
WindowsPath windowsPathOf(const DriveMapping& drive, const std::string& resolved, bool& whole);

// Where a host folder (resolved with realpath when it can be) is placed: on the drive holding
// it most closely, else at the first drive's root.
WindowsPath startFolderFor(const std::vector<DriveMapping>& drives, const std::string& hostFolder);

// The host's path of a folder or file on its drive, for a reader of an error or a watch.
std::string hostPathOf(const DriveMapping& drive, const WindowsPath& path);

}  // namespace dorvane::platform

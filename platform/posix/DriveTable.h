#pragma once

#include "platform/FileSystem.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// A drive letter and the host folder that is its root.
struct DriveMapping {
    DriveInfo info;
    std::string hostRoot;  // absolute, no trailing "/" except for "/" itself
};

// One line of /proc/self/mounts, with its octal escapes (\040 for a space) decoded.
struct MountEntry {
    std::string source;
    std::string mountPoint;
    std::string type;
};

std::vector<MountEntry> parseMountTable(std::string_view text);

// Whether a host path is the folder itself or lies inside it, by whole names.
bool isInsideFolder(std::string_view path, std::string_view folder);

// Decodes the "\x20" escapes udev puts in /dev/disk/by-label link names.
std::string decodeUdevName(std::string_view name);

// What the table cannot read from the mount text itself: questions about a mounted device.
// Both must answer at once, never wait for a device; a failure answers false or "".
struct VolumeProbe {
    std::function<bool(const std::string& source)> isRemovable;
    std::function<std::string(const std::string& source)> labelOf;
};

// Reads /sys/block/<disk>/removable and /dev/disk/by-label.
VolumeProbe systemVolumeProbe();

// C: is the host's "/"; D:, E:, ... are the volumes mounted below /media, /run/media or
// /mnt and the network file systems mounted anywhere, in the order of their mount paths.
// A volume mounted inside another one already given a letter gets none (it is reachable
// through that drive), nor do automount points and kernel pseudo file systems.
std::vector<DriveMapping> defaultDriveTable(const std::vector<MountEntry>& mounts,
                                            const VolumeProbe& probe);

struct DrivePair {
    char letter;  // upper case
    std::string hostFolder;
};

// Reads DORVANE_DRIVES, "C=/;M=/srv/music": letter=host folder pairs separated by ";", the
// letter A to Z in either case, the folder absolute (a relative one would change meaning with
// the working folder); trailing "/" are dropped, empty entries passed over. Anything else, a
// letter given twice included, raises EConfigurationError naming the first part it cannot
// read: a guess would hand the user's whole machine to the walks. The result is in letter order.
std::vector<DrivePair> parseDriveVariable(std::string_view value);

// A drive for a host folder, its kind, label, network name and case rules taken from the
// mount holding the folder; Fixed with the default case rules when no mount is known.
DriveMapping describeMappedFolder(const DrivePair& pair, const std::vector<MountEntry>& mounts,
                                  const VolumeProbe& probe);

// The table as a file system takes it: letters upper case, A to Z only, a letter given again
// dropped, roots absolute without a trailing "/", in letter order. std::invalid_argument when
// no drive is left.
std::vector<DriveMapping> normalisedDriveTable(std::vector<DriveMapping> drives);

// This machine's table: the drives DORVANE_DRIVES names, each folder resolved, or where it
// names none the default table of the mounts in /proc/self/mounts.
std::vector<DriveMapping> systemDriveTable();

}  // namespace dorvane::platform

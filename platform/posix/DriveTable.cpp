/*
 * Builds the table that maps Windows-style drive letters onto POSIX folders, from the system's
 * mount table and the DORVANE_DRIVES variable. systemDriveTable reads /proc/self/mounts through
 * parseMountTable. It then either maps each letter the variable names to its folder through
 * describeMappedFolder, or lets defaultDriveTable put "/" at C and hand out letters from D to
 * network mounts and mounts below /media, /run/media and /mnt. describeVolume picks each drive's
 * kind from its file system type and asks a VolumeProbe about removability and the label;
 * systemVolumeProbe answers from /sys and /dev/disk/by-label. normalisedDriveTable separately
 * upper-cases letters, drops repeats and makes roots absolute.
 */
#include "platform/posix/DriveTable.h"

#include "base/AsciiText.h"
#include "platform/Errors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

bool isNetworkType(std::string_view type) {
    return isOneOf(type, {"cifs", "smb3", "smbfs", "nfs", "nfs4", "ceph", "afs", "sshfs", "fuse.sshfs",
                          "fuse.glusterfs"});
}

// Kernel views and automount triggers: no user files, and touching an automount point waits.
bool isPseudoType(std::string_view type) {
    return isOneOf(type, {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                          "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "pstore",
                          "bpf", "binfmt_misc", "autofs", "efivarfs", "selinuxfs", "rpc_pipefs", "nsfs"});
}

// The folder itself does not count, so "/media" is not a candidate but "/media/usb" is.
bool isStrictlyInside(std::string_view path, std::string_view folder) {
    return path != folder && isInsideFolder(path, folder);
}

// Repeated, leading and trailing slashes leave no empty names, so "//srv//music/" gives srv and
// music.
std::vector<std::string> splitNames(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('/'), text.size());
        if (end > 0) names.emplace_back(text.substr(0, end));
        text.remove_prefix(end < text.size() ? end + 1 : end);
    }
    return names;
}

std::string joinWithBackslashes(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += '\\' + name;
    return joined;
}

// cifs "//server/share" and nfs "server:/export/path" as "\\server\share", "\\server\export\path".
std::string networkNameFor(std::string_view source) {
    // "//server/share" splits into server and share. A backslash before each, plus one more in
    // front, gives "\\server\share".
    if (source.substr(0, 2) == "//") return '\\' + joinWithBackslashes(splitNames(source));
    std::size_t colon = source.find(':');
    // A bracketed IPv6 host such as "[::1]:/export" holds colons of its own, so the colon taken is
    // the one after "]". That example gives "\\[::1]\export".
    if (!source.empty() && source[0] == '[') {
        const std::size_t close = source.find("]:");
        colon = close == std::string_view::npos ? close : close + 1;
    }
    // A source with no colon, or with nothing before it, gets no network name.
    if (colon == std::string_view::npos || colon == 0) return {};
    std::vector<std::string> names{std::string(source.substr(0, colon))};
    for (std::string& name : splitNames(source.substr(colon + 1))) names.push_back(std::move(name));
    return '\\' + joinWithBackslashes(names);
}

DriveInfo describeVolume(char letter, const MountEntry& mount, const VolumeProbe& probe) {
    DriveInfo info;
    info.letter = letter;
    // The type decides first, so optical, network and memory file systems never reach the probe.
    // The probe is asked about removability only when it has a function for it.
    if (isOneOf(mount.type, {"iso9660", "udf"})) info.kind = DriveKind::CdRom;
    else if (isNetworkType(mount.type)) info.kind = DriveKind::Remote;
    else if (isOneOf(mount.type, {"tmpfs", "ramfs"})) info.kind = DriveKind::RamDisk;
    else if (probe.isRemovable && probe.isRemovable(mount.source)) info.kind = DriveKind::Removable;

    // Network drives carry their share name and memory drives no label; all the others take what
    // the probe reports.
    if (info.kind == DriveKind::Remote) info.networkName = networkNameFor(mount.source);
    else if (info.kind != DriveKind::RamDisk && probe.labelOf) info.volumeLabel = probe.labelOf(mount.source);

    // FAT-family volumes ignore letter case in names, and plain msdos does not keep the case
    // either.
    if (isOneOf(mount.type, {"vfat", "msdos", "exfat", "umsdos"})) info.distinguishesCase = false;
    if (mount.type == "msdos") info.keepsCase = false;
    return info;
}

// Later lines mount over earlier ones at the same place; only the last is visible.
std::vector<MountEntry> visibleMounts(const std::vector<MountEntry>& mounts) {
    std::vector<MountEntry> visible;
    // The views point into mounts, which outlives this set.
    std::set<std::string_view> seen;
    // Walking from the end keeps the last entry for each mount point; the reverse then restores
    // the table's order.
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
        if (seen.insert(it->mountPoint).second) visible.push_back(*it);
    std::reverse(visible.begin(), visible.end());
    return visible;
}

std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// The mount table writes some characters of a field as a backslash and three octal digits, such as
// "\040" for a space, so "/mnt/My\040Music" becomes "/mnt/My Music".
std::string decodeMountField(std::string_view field) {
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // i + 3 < size keeps all three digits inside the field.
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            decoded += static_cast<char>(value);
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// A file that cannot be read gives an empty line.
std::string readFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

EConfigurationError unreadableDrive(std::string_view part, std::string_view rule) {
    return EConfigurationError("DORVANE_DRIVES: cannot read \"" + std::string(part) + "\" (" + std::string(rule) + ")");
}

bool isDevicePath(const std::string& source) { return source.rfind("/dev/", 0) == 0; }

bool systemIsRemovable(const std::string& source) {
    if (!isDevicePath(source)) return false;
    std::error_code error;
    // Follows links, such as the ones under /dev/disk, to the device's real name.
    const fs::path device = fs::canonical(source, error);
    if (error) return false;
    const fs::path sysEntry = fs::path("/sys/class/block") / device.filename();
    fs::path disk = device.filename();
    // A partition's entry resolves into its disk's folder, so the parent names the disk whose flag
    // counts: for sdb1 that is sdb.
    if (fs::exists(sysEntry / "partition", error)) {
        const fs::path partition = fs::canonical(sysEntry, error);
        if (error) return false;
        disk = partition.parent_path().filename();
    }
    // Only "1" means removable; a missing flag file reads as empty and counts as fixed.
    return readFirstLine(fs::path("/sys/block") / disk / "removable") == "1";
}

std::string systemLabelOf(const std::string& source) {
    if (!isDevicePath(source)) return {};
    std::error_code error;
    const fs::path device = fs::canonical(source, error);
    if (error) return {};
    // A missing folder sets error and ends the loop with no label. Otherwise each link is resolved
    // and compared with the device.
    for (fs::directory_iterator it("/dev/disk/by-label", error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        if (fs::canonical(it->path(), linkError) == device && !linkError)
            return decodeUdevName(it->path().filename().string());
    }
    return {};
}

}  // namespace

bool isInsideFolder(std::string_view path, std::string_view folder) {
    // Every absolute path lies inside "/". Any other folder must be a prefix that ends where the
    // path has a "/" or ends, so "/mnt/music" holds "/mnt/music/a" but not "/mnt/musicbox".
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

std::vector<MountEntry> parseMountTable(std::string_view text) {
    std::vector<MountEntry> mounts;
    // Each line gives its first three fields, which are source, mount point and type. Lines with
    // fewer fields are skipped and later fields are ignored.
    while (!text.empty()) {
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd < text.size() ? lineEnd + 1 : lineEnd);

        std::array<std::string, 3> fields;
        std::size_t count = 0;
        while (count < fields.size()) {
            const std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string_view::npos) break;
            line.remove_prefix(start);
            const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
            fields[count++] = decodeMountField(line.substr(0, end));
            line.remove_prefix(end);
        }
        if (count == fields.size()) mounts.push_back({fields[0], fields[1], fields[2]});
    }
    return mounts;
}

std::string decodeUdevName(std::string_view name) {
    std::string decoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // udev writes an escaped byte as "\x" and two hex digits, so "My\x20Music" becomes "My
        // Music".
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && hexDigit(name[i + 2]) >= 0 &&
            hexDigit(name[i + 3]) >= 0) {
            decoded += static_cast<char>(hexDigit(name[i + 2]) * 16 + hexDigit(name[i + 3]));
            i += 3;
        } else {
            decoded += name[i];
        }
    }
    return decoded;
}

VolumeProbe systemVolumeProbe() { return {systemIsRemovable, systemLabelOf}; }

std::vector<DriveMapping> defaultDriveTable(const std::vector<MountEntry>& mounts, const VolumeProbe& probe) {
    const std::vector<MountEntry> visible = visibleMounts(mounts);

    // Without a "/" line, C is still made for "/", with an empty source and type.
    MountEntry rootMount{"", "/", ""};
    for (const MountEntry& mount : visible)
        if (mount.mountPoint == "/") rootMount = mount;
    std::vector<DriveMapping> table{{describeVolume('C', rootMount, probe), "/"}};

    std::vector<const MountEntry*> candidates;
    for (const MountEntry& mount : visible) {
        // Only network mounts and mounts below /media, /run/media or /mnt become drives; the root
        // and kernel views never do.
        if (mount.mountPoint == "/" || isPseudoType(mount.type)) continue;
        if (isNetworkType(mount.type) || isStrictlyInside(mount.mountPoint, "/media") ||
            isStrictlyInside(mount.mountPoint, "/run/media") || isStrictlyInside(mount.mountPoint, "/mnt"))
            candidates.push_back(&mount);
    }
    // Sorting by mount point gives the same mounts the same letters each time, and puts a parent
    // before the mounts inside it for the nesting test below.
    std::sort(candidates.begin(), candidates.end(),
              [](const MountEntry* a, const MountEntry* b) { return a->mountPoint < b->mountPoint; });

    char letter = 'D';
    for (const MountEntry* mount : candidates) {
        // Only the 23 letters D to Z are handed out, and candidates beyond them get none.
        if (letter > 'Z') break;
        // table.begin() + 1 skips C, whose root "/" would hold every path.
        const bool nested = std::any_of(table.begin() + 1, table.end(), [&](const DriveMapping& drive) {
            return isInsideFolder(mount->mountPoint, drive.hostRoot);
        });
        if (nested) continue;
        table.push_back({describeVolume(letter, *mount, probe), withoutTrailingSlashes(mount->mountPoint)});
        ++letter;
    }
    return table;
}

std::vector<DrivePair> parseDriveVariable(std::string_view value) {
    std::map<char, std::string> byLetter;
    // Empty pairs are skipped, so "M=/srv/music;;" reads as one drive.
    for (const std::string_view pair : ascii::split(value, ';')) {
        if (pair.empty()) continue;

        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            throw unreadableDrive(pair, "a drive is a letter, \"=\" and a folder, as in M=/srv/music");
        // equals must be 1, so the letter is a single character and "MM=/x" is refused.
        if (equals != 1 || !ascii::isLetter(pair[0]))
            throw unreadableDrive(pair, "a drive letter is one of A to Z, as in M=/srv/music");
        const std::string_view folder = pair.substr(2);
        if (folder.empty() || folder[0] != '/')
            throw unreadableDrive(pair, "a drive needs an absolute folder, as in M=/srv/music");
        const char letter = ascii::upper(pair[0]);
        // A letter given twice in either case, as in "m=/a;M=/b", is refused, and the message
        // names the folder it already has.
        const auto [given, isNew] = byLetter.emplace(letter, withoutTrailingSlashes(std::string(folder)));
        if (!isNew) throw unreadableDrive(pair, std::string("drive ") + letter + " is already given as " + given->second);
    }
    std::vector<DrivePair> pairs;
    // The map hands the pairs back in letter order.
    for (auto& [letter, folder] : byLetter) pairs.push_back({letter, std::move(folder)});
    return pairs;
}

DriveMapping describeMappedFolder(const DrivePair& pair, const std::vector<MountEntry>& mounts,
                                  const VolumeProbe& probe) {
    const std::string folder = withoutTrailingSlashes(pair.hostFolder);
    const MountEntry* holder = nullptr;
    // The longest mount point holding the folder; of equal ones the last, which is visible.
    for (const MountEntry& mount : mounts) {
        if (isInsideFolder(folder, mount.mountPoint) &&
            (holder == nullptr || mount.mountPoint.size() >= holder->mountPoint.size()))
            holder = &mount;
    }

    DriveMapping mapping{DriveInfo{}, folder};
    mapping.info.letter = pair.letter;
    // A folder on no known mount keeps only its letter; every other field stays as DriveInfo
    // starts it.
    if (holder == nullptr) return mapping;
    mapping.info = describeVolume(pair.letter, *holder, probe);
    // For a folder below a network mount, the path under the mount point extends the share name.
    // /net/nas mounted from "//nas/media" with folder /net/nas/music gives "\\nas\media\music".
    if (!mapping.info.networkName.empty() && holder->mountPoint != folder) {
        // Below the root mount the whole folder is beneath the mount point, so nothing is cut.
        const std::size_t mountLength = holder->mountPoint == "/" ? 0 : holder->mountPoint.size();
        mapping.info.networkName += joinWithBackslashes(splitNames(std::string_view(folder).substr(mountLength)));
    }
    return mapping;
}

std::vector<DriveMapping> normalisedDriveTable(std::vector<DriveMapping> drives) {
    std::vector<DriveMapping> kept;
    for (DriveMapping& drive : drives) {
        const char letter = ascii::upper(drive.info.letter);
        // Letters outside A to Z after upper-casing are dropped, and of two drives with one letter
        // the first is kept.
        if (letter < 'A' || letter > 'Z') continue;
        const bool taken = std::any_of(kept.begin(), kept.end(),
                                       [&](const DriveMapping& other) { return other.info.letter == letter; });
        if (taken) continue;
        drive.info.letter = letter;
        // enterFolder really changes the working folder, so a relative root would drift.
        std::error_code error;
        // An empty root is taken as "/"; when it cannot be made absolute, the root stays as given.
        const fs::path absolute = fs::absolute(drive.hostRoot.empty() ? "/" : drive.hostRoot, error);
        if (!error) drive.hostRoot = absolute.string();
        while (drive.hostRoot.size() > 1 && drive.hostRoot.back() == '/') drive.hostRoot.pop_back();
        kept.push_back(std::move(drive));
    }
    if (kept.empty()) throw std::invalid_argument("PosixFileSystem needs at least one drive");
    std::sort(kept.begin(), kept.end(),
              [](const DriveMapping& a, const DriveMapping& b) { return a.info.letter < b.info.letter; });
    return kept;
}

std::vector<DriveMapping> systemDriveTable() {
    std::ifstream in("/proc/self/mounts");
    // A mount table that cannot be read gives empty text and so no mounts.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<MountEntry> mounts = parseMountTable(text);
    const VolumeProbe probe = systemVolumeProbe();

    std::vector<DriveMapping> table;
    if (const char* variable = std::getenv("DORVANE_DRIVES"); variable != nullptr) {
        for (DrivePair& pair : parseDriveVariable(variable)) {
            std::error_code error;
            // Each folder is resolved through links; when that fails, for example for a folder
            // that does not exist, it is kept as given.
            const fs::path resolved = fs::canonical(pair.hostFolder, error);
            if (!error) pair.hostFolder = resolved.string();
            table.push_back(describeMappedFolder(pair, mounts, probe));
        }
    }
    // A variable that names no drive at all (empty, or only ";") leaves the default table.
    if (table.empty()) table = defaultDriveTable(mounts, probe);
    return table;
}

}  // namespace dorvane::platform

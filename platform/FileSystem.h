#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvane::platform {

enum class DriveKind { Removable, Fixed, Remote, CdRom, RamDisk };

struct DriveInfo {
    char letter = 'C';          // upper case, 'A' to 'Z'
    DriveKind kind = DriveKind::Fixed;
    std::string volumeLabel;    // empty when the volume has none or it cannot be read
    std::string networkName;    // \\server\share for a network drive, else empty
    bool distinguishesCase = true;  // Rock and rock are two different names
    bool keepsCase = true;          // names are stored in the letter case given
};

// The values are Windows' own attribute bits, so the Win32 layer passes them through.
namespace attribute {
inline constexpr unsigned ReadOnly = 0x01;
inline constexpr unsigned Hidden = 0x02;
inline constexpr unsigned System = 0x04;
inline constexpr unsigned VolumeId = 0x08;
inline constexpr unsigned Directory = 0x10;
inline constexpr unsigned Archive = 0x20;
}  // namespace attribute

struct DirectoryEntry {
    std::string_view name;  // valid only during the visit
    unsigned attributes = 0;
};

using EntryVisitor = std::function<void(const DirectoryEntry&)>;

// The operating system as the program sees it: Windows-form paths (C:\Music\Rock,
// a root as C:\), one current folder per drive, Windows error codes.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Present drives in letter order, with their kind, label, network name and case rules.
    virtual std::vector<DriveInfo> presentDrives() = 0;

    // Whether names on this drive's volume differ by letter case; false for an unknown drive.
    virtual bool distinguishesCase(char driveLetter) = 0;

    // The process's current folder, in full Windows form.
    virtual std::string currentFolder() = 0;

    // Makes a folder current. "X:" goes to that drive's own current folder, its root when
    // it has none yet. Throws EInOutError with the system's code when that fails.
    virtual void enterFolder(std::string_view path) = 0;

    // The same move for going back to a folder that may have gone away meanwhile: answers
    // false instead of raising, and the current folder then stays as it was. A file system
    // without a quiet way of its own raises as enterFolder does.
    virtual bool tryEnterFolder(std::string_view path) {
        enterFolder(path);
        return true;
    }

    // Calls visit for each entry of the folder whose name matches the pattern ("*", "?",
    // letter case ignored; "*.*" matches every name). "." and ".." come for every folder but
    // a drive root. wantedAttributes names the attribute bits the caller will look at; others
    // may be left out of the report when they would cost extra system calls.
    // Throws EInOutError when the folder cannot be read.
    virtual void forEachEntry(std::string_view folder, std::string_view pattern,
                              unsigned wantedAttributes, const EntryVisitor& visit) = 0;

    // Makes the file at the path hold exactly these bytes. A file that holds them already is
    // left untouched; any other is replaced only once the new text is complete, so a failure
    // leaves the old file as it was. Never writes through a symbolic link, into a device, or
    // over a read-only file or one another program holds. Throws EFCreateError naming the path
    // exactly as passed when the file cannot be created, EWriteError when writing it fails.
    virtual void saveFile(std::string_view path, std::string_view bytes) = 0;

    // The bytes a playlist of this text (UTF-8 lines, each ending in CR LF) is saved as, so that
    // this system's players find every name in it. POSIX names are bytes: the text itself.
    virtual std::string playlistBytes(std::string_view text) { return std::string(text); }

    // What a group playlist puts between a subfolder's name and its playlist: the separator
    // the players of this system resolve (the user may ask for another, UserSettings).
    virtual char groupLineSeparator() { return '\\'; }

    // A folder the user named in the host's own form (a command-line argument), in the
    // program's form. Throws EInOutError when no drive holds it or it is no folder.
    virtual std::string folderOfHostPath(std::string_view hostPath) { return std::string(hostPath); }
    // The other way: the host's own path of a folder in the program's form, for a watch on it.
    virtual std::string hostPathOfFolder(std::string_view folder) { return std::string(folder); }
};

// The file system of the machine the program runs on (one implementation per system).
std::unique_ptr<FileSystem> createSystemFileSystem();

}  // namespace dorvane::platform

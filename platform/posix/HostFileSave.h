#pragma once

#include "platform/posix/SystemCalls.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace dorvane::platform {

// What the last listing of a folder showed that a save into it can use.
struct FolderNotes {
    bool listed = false;                    // the names below come from a whole listing
    std::vector<std::string> playlists;     // names ending in ".m3u", any letter case
    std::vector<std::string> temporaries;   // ".dorvane-save-*" names a save may have left
    // Whether the folder is append-only, once a save has asked, and the device of the file
    // system holding it, asked with it (none where the system did not tell).
    enum { Unknown, Yes, No } appendOnly = Unknown;
    std::optional<dev_t> device;

    void clear();
    // Sorts a listed name into the notes when it is one of theirs.
    void note(std::string_view name);
    // Whether the listing showed no file of this name.
    bool showedNo(std::string_view name) const;
};

// What saves learnt of the file systems they wrote to, kept for the saves into other folders
// after them: a share may answer each ask over the network.
struct FileSystemNotes {
    std::vector<dev_t> withoutNoReplace;  // devices whose renameat2 takes no RENAME_NOREPLACE
};

// The names a save's errors give its file: the program's own (Windows form) in the message,
// and the host's path beside it for the system's reason.
struct SavedFileNames {
    std::string_view shownPath;
    std::string_view hostPath;
};

// Makes the file `name` in the folder held by folderFd hold exactly the bytes, as
// FileSystem::saveFile promises: an existing file that holds them is only read, never opened
// for writing nor locked; any other is written under a hidden name beside it and synced to the
// disk, then a new one is given its name only where none has come meanwhile, and a changed one,
// given the old one's owner, rights, ACL and user attributes, is renamed over it. Only where the
// folder takes no new file (or lets none go again), and room for the whole text could be
// reserved, is the old file written in place. Errors name the file by `names`. A save that
// writes also removes what a stopped save of this user left in the folder long ago (notes, when
// given). What the folder's file system cannot do is kept in fileSystems, when given.
void saveHostFile(const SystemCalls& calls, int folderFd, const std::string& name, std::string_view bytes,
                  const SavedFileNames& names, FolderNotes* notes, FileSystemNotes* fileSystems = nullptr);

}  // namespace dorvane::platform

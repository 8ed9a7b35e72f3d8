#pragma once

#include "platform/posix/SystemCalls.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// What the last listing of a folder showed that a save into it can use.
struct FolderNotes {
    bool listed = false;                    // the names below come from a whole listing
    std::vector<std::string> playlists;     // names ending in ".m3u", any letter case
    std::vector<std::string> temporaries;   // ".dorvane-save-*" names a save may have left
    // Whether the folder is append-only, once a save has asked.
    enum { Unknown, Yes, No } appendOnly = Unknown;
    // renameat2 refused RENAME_NOREPLACE here once (a share may answer each ask over the network).
    bool takesNoNoReplace = false;

    void clear();
    // Sorts a listed name into the notes when it is one of theirs.
    void note(std::string_view name);
    // Whether the listing showed no file of this name.
    bool showedNo(std::string_view name) const;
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
// given).
void saveHostFile(const SystemCalls& calls, int folderFd, const std::string& name, std::string_view bytes,
                  const SavedFileNames& names, FolderNotes* notes);

}  // namespace dorvane::platform

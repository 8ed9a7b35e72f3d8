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
// FileSystem::saveFile promises: an existing file that holds them is only read; a new one is
// made at its name at once; a changed one is written beside it under a hidden name, given the
// old one's owner, rights, ACL and user attributes, and renamed over it once complete. Only
// where the folder takes no new file, and room for the whole text could be reserved, is the
// old file written in place. Errors name the file by `names`. A save that writes also removes what a
// stopped save of this user left in the folder long ago (notes, when given).
void saveHostFile(const SystemCalls& calls, int folderFd, const std::string& name, std::string_view bytes,
                  const SavedFileNames& names, FolderNotes* notes);

}  // namespace dorvane::platform

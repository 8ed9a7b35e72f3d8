#pragma once

#include "platform/Collation.h"

#include <cstddef>
#include <string>

namespace dorvane::bench {

// The least the host must do for the same result, straight on the system calls; the
// measured times are compared with these.

// The system calls the floors have made so far, counted as the program's are (readdir left out).
std::size_t floorCalls();

// opendir/readdir/closedir over the folder; the number of entries besides "." and "..".
std::size_t readFolderOnly(const std::string& hostFolder);

// The same read, then a sort key from the collation for each name (its ASCII ranks when the
// collation has them and every byte has one) and a sort of the names by their keys: what
// ordering the entries in the user's language costs at the least.
std::size_t readFolderAndSortByKeys(const std::string& hostFolder, const platform::Collation& collation);

// What a floor does with each playlist of the library walk.
enum class PlaylistWork {
    None,            // only the folders are read
    CreateNew,       // open with O_CREAT | O_EXCL, write, close
    ReadExisting,    // open, read, close
    ReplaceByRename  // write a new file beside it, close, rename it over the old one
};

// Reads the library folder, each artist folder in it and each album folder in those once, and
// does the work for every album's playlist <album>/<album>.m3u and every artist's group
// playlist <artist>/<artist>.m3u; returns the number of folders read.
std::size_t walkLibraryDirectly(const std::string& hostFolder, PlaylistWork work);

}  // namespace dorvane::bench

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dorvane::bench {

// A new folder under the system's temporary folder, removed with everything in it when the
// object goes away; the working folder is put back first, as the walks move it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Absolute and with symbolic links resolved, as a drive's host root must be.
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::string savedWorkingFolder_;
};

// Names as a tagged music collection has them, so the strings are of realistic length.
std::string trackName(std::size_t number);
std::string albumName(std::size_t number);
std::string artistName(std::size_t number);

void makeFolder(const std::string& hostPath);
// Empty files: only the folder entries matter to the walks, and empty files cost no blocks.
void makeEmptyFiles(const std::string& hostFolder, const std::vector<std::string>& names);

// hostFolder holding `files` MP3 files and nothing else.
void buildFlatFolder(const std::string& hostFolder, std::size_t files);
// hostFolder holding `albums` album folders of `tracks` MP3 files each.
void buildAlbumFolder(const std::string& hostFolder, std::size_t albums, std::size_t tracks);
// hostFolder holding `artists` folders, each an album folder as above.
void buildLibrary(const std::string& hostFolder, std::size_t artists, std::size_t albums, std::size_t tracks);

}  // namespace dorvane::bench

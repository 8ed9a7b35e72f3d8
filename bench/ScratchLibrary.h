#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <ctime>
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
// The same with one accented letter in every name ("Artist 123 - Chanson Été 000001.mp3"), so
// no name sorts in the user's language by its ASCII ranks alone.
void buildAccentedFolder(const std::string& hostFolder, std::size_t files);
// hostFolder holding `albums` album folders of `tracks` MP3 files each.
void buildAlbumFolder(const std::string& hostFolder, std::size_t albums, std::size_t tracks);
// hostFolder holding `artists` folders, each an album folder as above.
void buildLibrary(const std::string& hostFolder, std::size_t artists, std::size_t albums, std::size_t tracks);

// Where List All over such a library puts its playlists: one per album, one per artist.
std::vector<std::string> libraryPlaylists(const std::string& hostFolder, std::size_t artists, std::size_t albums);

// Each file that is there removed, then everything written out to the disk, so that the next
// timed run does not wait for what this left behind.
void removeFiles(const std::vector<std::string>& hostPaths);
// Each file made to hold these bytes, and then everything written out to the disk.
void overwriteFiles(const std::vector<std::string>& hostPaths, const std::string& bytes);

// What changes when anything writes, replaces or renames a file.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    struct timespec modified {};
    struct timespec changed {};
};
bool operator==(const FileStamp& a, const FileStamp& b);
FileStamp stampOf(const std::string& hostPath);
std::vector<FileStamp> stampsOf(const std::vector<std::string>& hostPaths);

}  // namespace dorvane::bench

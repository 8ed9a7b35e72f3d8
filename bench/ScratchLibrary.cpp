/*
 * Builds and inspects throwaway trees on the host. ScratchFolder makes a unique temporary root
 * with mkdtemp and deletes it with its contents on destruction. The build functions fill that root
 * with empty MP3 entries whose names come from counters, and libraryPlaylists predicts where List
 * All's playlists will be. The stamp functions record inode and times so a caller can tell whether
 * a file was written. Every failing system call becomes a std::system_error that carries errno, so
 * callers only deal with exceptions.
 */
#include "bench/ScratchLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace dorvane::bench {
namespace fs = std::filesystem;

namespace {

// Reads errno at throw time, so the failing call must be the last thing to set errno before this
// runs.
[[noreturn]] void throwSystemError(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// snprintf cuts anything longer than the 64 bytes rather than writing past them.
std::string numbered(const char* format, std::size_t number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    std::error_code error;
    // If the working folder cannot be read, savedWorkingFolder_ stays empty and the destructor
    // restores nothing.
    savedWorkingFolder_ = fs::current_path(error).string();
    // mkdtemp replaces the six X's in place, which is why the pattern is a mutable string passed
    // by data().
    std::string pattern = (fs::temp_directory_path() / "dorvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throwSystemError("mkdtemp " + pattern);
    root_ = fs::canonical(pattern).string();
}

// Both calls use the error_code overloads, so a failed cleanup is reported on stderr and never
// thrown out of the destructor.
ScratchFolder::~ScratchFolder() {
    std::error_code error;
    if (!savedWorkingFolder_.empty()) fs::current_path(savedWorkingFolder_, error);
    fs::remove_all(root_, error);
    if (error) std::fprintf(stderr, "could not remove %s: %s\n", root_.c_str(), error.message().c_str());
}

// Example: number 1 gives 7919 % 1000 = 919, so the name is "Artist 919 - Track Title 000001.mp3";
// the artist part is always three digits, so every name has the same length.
std::string trackName(std::size_t number) {
    // Many artists, scattered over the numbers, as in a large mixed folder.
    const std::string artist = numbered("Artist %03zu - ", number * 7919 % 1000);
    return artist + numbered("Track Title %06zu.mp3", number);
}
std::string albumName(std::size_t number) { return numbered("Album %05zu", number); }
std::string artistName(std::size_t number) { return numbered("Artist %03zu", number); }

void makeFolder(const std::string& hostPath) {
    if (::mkdir(hostPath.c_str(), 0777) != 0) throwSystemError("mkdir " + hostPath);
}

void makeEmptyFiles(const std::string& hostFolder, const std::vector<std::string>& names) {
    // Each name is created with openat against this one folder descriptor, so names are resolved
    // relative to the folder instead of through full paths.
    const int folder = ::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) throwSystemError("open " + hostFolder);
    for (const std::string& name : names) {
        // O_EXCL makes an existing name an error, so building into a folder that already holds
        // these entries throws.
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // close may overwrite errno, so the value from openat is saved and put back for
            // throwSystemError.
            const int error = errno;
            ::close(folder);
            errno = error;
            throwSystemError("create " + hostFolder + "/" + name);
        }
        ::close(fd);
    }
    ::close(folder);
}

void buildFlatFolder(const std::string& hostFolder, std::size_t files) {
    makeFolder(hostFolder);
    std::vector<std::string> names;
    names.reserve(files);
    for (std::size_t i = 1; i <= files; ++i) names.push_back(trackName(i));
    makeEmptyFiles(hostFolder, names);
}

void buildAccentedFolder(const std::string& hostFolder, std::size_t files) {
    makeFolder(hostFolder);
    std::vector<std::string> names;
    names.reserve(files);
    for (std::size_t i = 1; i <= files; ++i)
        names.push_back(numbered("Artist %03zu - ", i * 7919 % 1000) + numbered("Chanson \xC3\x89t\xC3\xA9 %06zu.mp3", i));
    makeEmptyFiles(hostFolder, names);
}

void buildAlbumFolder(const std::string& hostFolder, std::size_t albums, std::size_t tracks) {
    makeFolder(hostFolder);
    std::vector<std::string> names;
    // Every album folder gets the same track names, built once and reused.
    for (std::size_t i = 1; i <= tracks; ++i) names.push_back(trackName(i));
    for (std::size_t album = 1; album <= albums; ++album) {
        const std::string folder = hostFolder + "/" + albumName(album);
        makeFolder(folder);
        makeEmptyFiles(folder, names);
    }
}

void buildLibrary(const std::string& hostFolder, std::size_t artists, std::size_t albums, std::size_t tracks) {
    makeFolder(hostFolder);
    for (std::size_t artist = 1; artist <= artists; ++artist)
        buildAlbumFolder(hostFolder + "/" + artistName(artist), albums, tracks);
}

std::vector<std::string> libraryPlaylists(const std::string& hostFolder, std::size_t artists, std::size_t albums) {
    std::vector<std::string> paths;
    // For each artist the album playlists come first and the artist's own playlist last, so the
    // vector's last element is the last artist's playlist.
    paths.reserve(artists * (albums + 1));
    for (std::size_t artist = 1; artist <= artists; ++artist) {
        const std::string artistFolder = hostFolder + "/" + artistName(artist);
        for (std::size_t album = 1; album <= albums; ++album)
            paths.push_back(artistFolder + "/" + albumName(album) + "/" + albumName(album) + ".m3u");
        paths.push_back(artistFolder + "/" + artistName(artist) + ".m3u");
    }
    return paths;
}

// A file that is already missing (ENOENT) counts as removed, so this also works when no playlists
// exist yet.
void removeFiles(const std::vector<std::string>& hostPaths) {
    for (const std::string& path : hostPaths)
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) throwSystemError("unlink " + path);
    ::sync();
}

// O_TRUNC empties a longer file first; a short write throws, but only after the descriptor has
// been closed.
void overwriteFiles(const std::vector<std::string>& hostPaths, const std::string& bytes) {
    for (const std::string& path : hostPaths) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) throwSystemError("open " + path);
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        ::close(fd);
        if (written != static_cast<ssize_t>(bytes.size())) throwSystemError("write " + path);
    }
    ::sync();
}

// Two missing files compare equal, since stampOf returns the all-default stamp for both.
bool operator==(const FileStamp& a, const FileStamp& b) {
    auto same = [](const struct timespec& x, const struct timespec& y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    return a.exists == b.exists && a.inode == b.inode && same(a.modified, b.modified) && same(a.changed, b.changed);
}

FileStamp stampOf(const std::string& hostPath) {
    struct stat status {};
    // lstat describes a symbolic link itself rather than its target; any failure yields the
    // default stamp with exists false.
    if (::lstat(hostPath.c_str(), &status) != 0) return {};
    return {true, status.st_ino, status.st_mtim, status.st_ctim};
}

std::vector<FileStamp> stampsOf(const std::vector<std::string>& hostPaths) {
    std::vector<FileStamp> stamps;
    stamps.reserve(hostPaths.size());
    for (const std::string& path : hostPaths) stamps.push_back(stampOf(path));
    return stamps;
}

}  // namespace dorvane::bench

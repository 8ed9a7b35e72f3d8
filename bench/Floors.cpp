/*
 * Does the benchmark's floor work straight on POSIX calls and adds each call it makes to one
 * file-wide counter, so that floorCalls can be set beside the program's own tally. The walk reads
 * the library folder, then each artist folder and each album folder in it, and hands the album's
 * MP3 lines and the artist's group lines to the chosen playlist work. The sort floor reads names
 * the same way and orders them by collation keys packed into one shared buffer. Failures throw
 * std::system_error carrying errno and the call's name.
 */
#include "bench/Floors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace dorvane::bench {
namespace {

std::size_t calls = 0;

[[noreturn]] void throwSystemError(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Matches a name ending in ".mp3" with m and p in either case: "Song.MP3" matches, while "a.mp4"
// and the three-letter "mp3" do not.
bool hasMp3Extension(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string_view tail = name.substr(name.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'm' && (tail[2] | 0x20) == 'p' && tail[3] == '3';
}

bool isDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

// glibc's opendir is an openat and an fstat; closedir is a close.
DIR* openFolder(const std::string& hostFolder) {
    calls += 2;
    DIR* const folder = ::opendir(hostFolder.c_str());
    if (folder == nullptr) throwSystemError("opendir " + hostFolder);
    return folder;
}

void closeFolder(DIR* folder) {
    ++calls;
    ::closedir(folder);
}

// The subfolder names, and the MP3 names as playlist lines.
void readFolder(const std::string& hostFolder, std::vector<std::string>& subfolders, std::string& mp3Lines) {
    DIR* const folder = openFolder(hostFolder);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (isDotOrDotDot(name)) continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Where d_type is unknown, each entry costs one fstatat. An entry whose fstatat fails
        // counts as not a folder, so it may still become an MP3 line.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            ++calls;
            isFolder = ::fstatat(dirfd(folder), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder) {
            subfolders.emplace_back(name);
        } else if (hasMp3Extension(name)) {
            mp3Lines += name;
            mp3Lines += "\r\n";
        }
    }
    closeFolder(folder);
}

int openFile(const std::string& hostPath, int flags) {
    ++calls;
    const int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) throwSystemError("open " + hostPath);
    return fd;
}

void closeFile(int fd, const std::string& hostPath) {
    ++calls;
    if (::close(fd) != 0) throwSystemError("close " + hostPath);
}

void writeNewFile(const std::string& hostPath, const std::string& bytes) {
    const int fd = openFile(hostPath, O_WRONLY | O_CREAT | O_EXCL);
    ++calls;
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // errno is kept across close so that a failed write reports its own error, not whatever close
    // left.
    const int error = errno;
    closeFile(fd, hostPath);
    errno = error;
    if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) throwSystemError("write " + hostPath);
}

void readWholeFile(const std::string& hostPath) {
    const int fd = openFile(hostPath, O_RDONLY);
    char buffer[64 * 1024];
    ssize_t got = 0;
    do {
        ++calls;
        got = ::read(fd, buffer, sizeof buffer);
    } while (got == static_cast<ssize_t>(sizeof buffer));
    const int error = errno;
    closeFile(fd, hostPath);
    errno = error;
    if (got < 0) throwSystemError("read " + hostPath);
}

void replaceByRename(const std::string& hostPath, const std::string& bytes) {
    // The temporary file sits in the target's folder, so the rename stays on one file system: for
    // "/m/a/a.m3u" it is "/m/a/.floor-new", and a path with no slash gives ".floor-new".
    const std::string temporary = hostPath.substr(0, hostPath.rfind('/') + 1) + ".floor-new";
    writeNewFile(temporary, bytes);
    ++calls;
    if (::rename(temporary.c_str(), hostPath.c_str()) != 0) throwSystemError("rename " + temporary);
}

void handlePlaylist(PlaylistWork work, const std::string& hostPath, const std::string& bytes) {
    switch (work) {
    case PlaylistWork::None: return;
    case PlaylistWork::CreateNew: writeNewFile(hostPath, bytes); return;
    case PlaylistWork::ReadExisting: readWholeFile(hostPath); return;
    case PlaylistWork::ReplaceByRename: replaceByRename(hostPath, bytes); return;
    }
}

// One artist folder: each album folder read and its playlist handled, then the group playlist.
std::size_t walkArtist(const std::string& hostFolder, const std::string& name, PlaylistWork work) {
    std::vector<std::string> albums;
    std::string unused;
    // Only the album folders are kept; MP3 files lying directly in the artist folder are read but
    // their lines dropped.
    readFolder(hostFolder, albums, unused);
    std::string groupLines;
    for (const std::string& album : albums) {
        const std::string albumPath = hostFolder + "/" + album;
        std::vector<std::string> nested;
        std::string mp3Lines;
        readFolder(albumPath, nested, mp3Lines);
        handlePlaylist(work, albumPath + "/" + album + ".m3u", mp3Lines);
        // The group playlist names each album's playlist by its path from the artist folder, for
        // example "Live/Live.m3u".
        groupLines += album + "/" + album + ".m3u\r\n";
    }
    // An artist with no album folders gets no group playlist.
    if (!albums.empty()) handlePlaylist(work, hostFolder + "/" + name + ".m3u", groupLines);
    // Counts the artist folder plus each album folder read, for example 4 for three albums.
    return albums.size() + 1;
}

}  // namespace

std::size_t floorCalls() { return calls; }

std::size_t readFolderOnly(const std::string& hostFolder) {
    DIR* const folder = openFolder(hostFolder);
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(folder))
        if (!isDotOrDotDot(entry->d_name)) ++count;
    closeFolder(folder);
    return count;
}

std::size_t readFolderAndSortByKeys(const std::string& hostFolder, const platform::Collation& collation) {
    struct Keyed {
        std::size_t offset;
        std::size_t length;
        std::size_t name;
    };
    std::vector<std::string> names;
    DIR* const folder = openFolder(hostFolder);
    while (const dirent* entry = ::readdir(folder))
        if (!isDotOrDotDot(entry->d_name)) names.emplace_back(entry->d_name);
    closeFolder(folder);

    // The keys the collation offers for these names: ASCII ranks when every byte has one, else
    // a rank per character when every name allows, else the full keys.
    const platform::Collation::AsciiRanks* ranks = collation.asciiRanks();
    // The ranks apply only when every byte of every name is ASCII with a nonzero rank; an empty
    // folder qualifies.
    const bool ranked = ranks != nullptr && std::all_of(names.begin(), names.end(), [ranks](const std::string& name) {
        return std::all_of(name.begin(), name.end(), [ranks](char c) {
            return static_cast<unsigned char>(c) < 128 && (*ranks)[static_cast<unsigned char>(c)] != 0;
        });
    });
    std::string keys;
    std::vector<Keyed> order;
    order.reserve(names.size());
    // Per-character keys are tried only when the ranks do not apply. The first name they refuse
    // stops the loop, and every key built so far is thrown away.
    bool perCharacter = !ranked;
    for (std::size_t i = 0; perCharacter && i < names.size(); ++i) {
        const std::size_t offset = keys.size();
        perCharacter = collation.appendRankedKey(names[i], keys);
        order.push_back({offset, keys.size() - offset, i});
    }
    if (!perCharacter) {
        keys.clear();
        order.clear();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::size_t offset = keys.size();
            if (ranked)
                for (const char c : names[i]) keys.push_back(static_cast<char>((*ranks)[static_cast<unsigned char>(c)]));
            else
                collation.appendSortKey(names[i], keys);
            order.push_back({offset, keys.size() - offset, i});
        }
    }
    std::sort(order.begin(), order.end(), [&keys](const Keyed& a, const Keyed& b) {
        const int byBytes = std::memcmp(keys.data() + a.offset, keys.data() + b.offset, std::min(a.length, b.length));
        // memcmp compares unsigned bytes; when one key is a prefix of the other, the shorter comes
        // first, so "ab" sorts before "abc".
        return byBytes != 0 ? byBytes < 0 : a.length < b.length;
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Keyed& keyed : order) sorted.push_back(std::move(names[keyed.name]));
    return sorted.size();
}

std::size_t walkLibraryDirectly(const std::string& hostFolder, PlaylistWork work) {
    std::vector<std::string> artists;
    std::string unused;
    readFolder(hostFolder, artists, unused);
    // Starts at one for the library folder itself.
    std::size_t folders = 1;
    for (const std::string& artist : artists) folders += walkArtist(hostFolder + "/" + artist, artist, work);
    return folders;
}

}  // namespace dorvane::bench

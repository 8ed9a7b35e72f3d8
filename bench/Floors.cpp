#include "bench/Floors.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace dorvane::bench {
namespace {

[[noreturn]] void throwSystemError(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

bool hasMp3Extension(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string_view tail = name.substr(name.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'm' && (tail[2] | 0x20) == 'p' && tail[3] == '3';
}

std::string lastName(const std::string& hostFolder) { return hostFolder.substr(hostFolder.rfind('/') + 1); }

// The subfolder names, and the MP3 names as playlist lines.
void readFolder(const std::string& hostFolder, std::vector<std::string>& subfolders, std::string& mp3Lines) {
    DIR* const folder = ::opendir(hostFolder.c_str());
    if (folder == nullptr) throwSystemError("opendir " + hostFolder);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            isFolder = ::fstatat(dirfd(folder), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder) {
            subfolders.emplace_back(name);
        } else if (hasMp3Extension(name)) {
            mp3Lines += name;
            mp3Lines += "\r\n";
        }
    }
    ::closedir(folder);
}

void writeFile(const std::string& hostPath, const std::string& bytes) {
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throwSystemError("open " + hostPath);
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    const int error = errno;
    ::close(fd);
    errno = error;
    if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) throwSystemError("write " + hostPath);
}

}  // namespace

std::size_t readFolderOnly(const std::string& hostFolder) {
    DIR* const folder = ::opendir(hostFolder.c_str());
    if (folder == nullptr) throwSystemError("opendir " + hostFolder);
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") ++count;
    }
    ::closedir(folder);
    return count;
}

std::size_t writePlaylistsDirectly(const std::string& hostFolder) {
    std::vector<std::string> subfolders;
    std::string unused;
    readFolder(hostFolder, subfolders, unused);
    std::string groupLines;
    for (const std::string& sub : subfolders) {
        const std::string subPath = hostFolder + "/" + sub;
        std::vector<std::string> nested;
        std::string mp3Lines;
        readFolder(subPath, nested, mp3Lines);
        writeFile(subPath + "/" + sub + ".m3u", mp3Lines);
        groupLines += sub + "\\" + sub + ".m3u\r\n";
    }
    if (subfolders.empty()) return 0;
    writeFile(hostFolder + "/" + lastName(hostFolder) + ".m3u", groupLines);
    return subfolders.size() + 1;
}

std::size_t writeLibraryDirectly(const std::string& hostFolder) {
    std::vector<std::string> subfolders;
    std::string unused;
    readFolder(hostFolder, subfolders, unused);
    std::size_t written = 0;
    for (const std::string& sub : subfolders) written += writePlaylistsDirectly(hostFolder + "/" + sub);
    return written;
}

}  // namespace dorvane::bench

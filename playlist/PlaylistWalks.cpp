#include "playlist/PlaylistWalks.h"

#include "playlist/PlaylistNaming.h"

namespace dorvane::playlist {
namespace {

// The counters wrap like the 32-bit integers they are instead of overflowing.
std::int32_t wrappingAdd(std::int32_t value, std::int64_t increment) {
    const auto sum = static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(increment);
    return static_cast<std::int32_t>(sum);
}

// A root's walk path C:\ plus "\" turns back into C:\; C:\Music\ stays as it is.
std::string subfolderBase(std::string base) {
    if (base.find("\\\\") != std::string::npos) base.pop_back();
    return base;
}

// The walked folder itself: the walk path without its last "\", a root keeping its own.
std::string walkedFolderOf(const std::string& walkPath) {
    std::string folder = walkPath;
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (folder.size() == 2 && folder[1] == ':') folder.push_back('\\');
    return folder;
}

std::string nameInBrackets(const std::string& entry) {
    if (entry.size() < 2) return {};
    return entry.substr(1, entry.size() - 2);
}

bool isDotName(const std::string& name) { return !name.empty() && name.front() == '.'; }

// Rock/Rock.m3u: the subfolder's playlist as the walked folder's players find it.
std::string groupLineOf(const std::string& listed, char separator) {
    std::string line;
    line.reserve(2 * listed.size() + 5);
    line.append(listed).append(1, separator).append(listed).append(".m3u");
    return line;
}

}  // namespace

PlaylistWalks::PlaylistWalks(WalkWindow& window, platform::FileSystem& fileSystem)
    : window_(window), fileSystem_(fileSystem) {
    style_.groupSeparator = fileSystem.groupLineSeparator();
}

void PlaylistWalks::save(const LineBuffer& lines, const std::string& path) {
    if (!style_.extendedHeader) {
        lines.saveToFile(fileSystem_, path);
        return;
    }
    fileSystem_.saveFile(path, "#EXTM3U\r\n" + lines.text());
}

void PlaylistWalks::resetCounters() {
    fileTotal_ = 0;
    window_.m3tmLines().clear();
    dirCount_ = 0;
}

void PlaylistWalks::ListOne() {
    resetCounters();
    ListDirectoryGroup(window_.drlbFolder() + "\\");
    window_.setDflText("");
}

void PlaylistWalks::ListAll() {
    resetCounters();
    const std::string top = window_.drlbFolder();
    LineBuffer& snapshot = window_.alldrmLines();
    snapshot.assign(window_.sdrlbListing().entries());
    const std::string base = subfolderBase(top + "\\");
    const int count = snapshot.count();
    for (int i = 0; i < count; ++i) {
        window_.processPendingEvents();
        const std::string entry = snapshot.line(i);
        const std::string sub = base + nameInBrackets(entry);
        if (entry.find("[.") != std::string::npos) continue;
        window_.setCursdlText(sub + "\\");
        window_.sdrlbListing().MoveToPath(sub);
        ListDirectoryGroup(sub + "\\");
    }
    window_.setDflText("");
}

void PlaylistWalks::ListDirectory() {
    dirCount_ = wrappingAdd(dirCount_, 1);
    FolderListing& files = window_.fllbListing();
    window_.setDflText(PlaylistPathOf(files.folder()));
    const std::string playlistPath = window_.dflText();
    window_.m3tmLines().append(playlistPath);
    window_.filmeLines().assign(files.entries());
    const int fileCount = files.count();
    window_.m3tmLines().append(std::to_string(fileCount) + " Files listed");
    fileTotal_ = wrappingAdd(fileTotal_, fileCount);
    std::string progress = std::to_string(dirCount_);
    progress.reserve(64);
    progress.append(" Directories processed, ").append(std::to_string(fileTotal_)).append(" Files listed...");
    window_.setCursdlText(progress);
    if (window_.genecbChecked()) save(window_.filmeLines(), playlistPath);
}

void PlaylistWalks::ListDirectoryGroup(const std::string& walkPath) {
    window_.setCaption(walkPath + " - " + std::string(ApplicationTitle));
    window_.grpmeLines().clear();
    window_.setDflText(walkPath);
    // A second List One without navigation would otherwise list the last subfolder again.
    window_.fllbListing().MoveToPath(walkedFolderOf(walkPath));
    if (window_.fllbListing().count() > 0) ListDirectory();

    // Every entry is looked at: the "." test passes over [.] and [..], and a drive root,
    // which has neither, keeps its first two subfolders.
    const std::string base = subfolderBase(walkPath);
    const int count = window_.sdrlbListing().count();
    for (int i = 0; i < count; ++i) {
        const std::string name = nameInBrackets(window_.sdrlbListing().entry(i));
        if (!isDotName(name)) {
            const std::string sub = base + name;
            window_.fllbListing().MoveToPath(sub);
            ListDirectory();
            window_.grpmeLines().append(groupLineOf(LastDirName(window_.fllbListing().folder()), style_.groupSeparator));
        }
        window_.processPendingEvents();
    }

    const std::string groupFolder = window_.sdrlbListing().folder();
    const std::string groupPlaylist = PlaylistPathOf(groupFolder);
    if (window_.genecbChecked() && window_.grpmeLines().count() > 0)
        save(window_.grpmeLines(), groupPlaylist);
    window_.m3tmLines().append(" --> " + groupPlaylist);
    window_.m3tmLines().append("");
}

}  // namespace dorvane::playlist

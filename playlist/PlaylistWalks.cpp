#include "playlist/PlaylistWalks.h"

#include "base/AsciiText.h"
#include "platform/Errors.h"
#include "playlist/PlaylistNaming.h"

#include <algorithm>
#include <iterator>
#include <optional>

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

// C:\Music and "a.mp3" give C:\Music\a.mp3; a root keeps its one "\".
std::string joinedPath(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// Players trim a line's leading white space (a no-break space too), and some read any first
// path part holding ":" ("Side-A: Intro.mp3", "C++: Code/x.mp3") as a URL scheme; "./" in front
// keeps such a name a file in the playlist's folder for all of them.
bool needsFolderPrefix(std::string_view line) {
    if (line.empty()) return false;
    const char first = line.front();
    if (first == ' ' || first == '\t' || first == '\v' || first == '\f') return true;
    if (line.starts_with("\xC2\xA0")) return true;
    return line.substr(0, line.find_first_of("/\\")).find(':') != std::string_view::npos;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (ascii::lower(c) >= 'a' && ascii::lower(c) <= 'f'); }

bool holdsEscape(std::string_view line) {
    for (std::size_t at = line.find('%'); at != std::string_view::npos; at = line.find('%', at + 1))
        if (at + 2 < line.size() && isHexDigit(line[at + 1]) && isHexDigit(line[at + 2])) return true;
    return false;
}

// How a player loses the line, if it does. VLC resolves a line as an address relative to the
// playlist's: what follows "#" or "?" is cut off and "%xx" decoded, so "Stress/#1 Hit.mp3" is
// the folder Stress/, which it then plays whole.
std::optional<LineLostToPlayers::Reason> howPlayersLose(std::string_view line) {
    if (line.starts_with('#')) return LineLostToPlayers::Reason::Comment;
    const std::size_t cut = line.find_first_of("#?");
    if (cut != std::string_view::npos && (cut == 0 || line[cut - 1] == '/' || line[cut - 1] == '\\'))
        return LineLostToPlayers::Reason::FolderReplay;
    if (cut != std::string_view::npos || holdsEscape(line)) return LineLostToPlayers::Reason::AddressPart;
    return std::nullopt;
}

// The folder a playlist lies in: its path up to the last "\", a root keeping its own.
std::string folderOfPlaylist(const std::string& playlist) {
    std::string folder = playlist.substr(0, playlist.rfind('\\'));
    if (folder.size() == 2 && folder[1] == ':') folder.push_back('\\');
    return folder;
}

}  // namespace

PlaylistWalks::PlaylistWalks(WalkWindow& window, platform::FileSystem& fileSystem,
                             const platform::UserSettings& settings)
    : window_(window), fileSystem_(fileSystem) {
    style_.groupSeparator = settings.groupSeparator.value_or(fileSystem.groupLineSeparator());
    style_.extendedHeader = settings.extendedHeader;
    style_.flatGroups = settings.flatGroups;
}

std::string PlaylistWalks::playlistText(const LineBuffer& lines, const std::string& path, bool written) {
    std::string text;
    if (written) {
        std::size_t size = 9;
        for (int i = 0; i < lines.count(); ++i) size += lines.lineView(i).size() + 4;
        text.reserve(size);
        if (style_.extendedHeader) text = "#EXTM3U\r\n";
    }
    for (int i = 0; i < lines.count(); ++i) {
        const std::string_view line = lines.lineView(i);
        if (const auto reason = howPlayersLose(line)) {
            std::string named(line);
            for (char& c : named)
                if (c == style_.groupSeparator) c = '\\';
            lostLines_.push_back({*reason, joinedPath(folderOfPlaylist(path), named)});
            if (*reason == LineLostToPlayers::Reason::FolderReplay) continue;
        }
        if (!written) continue;
        if (style_.extendedHeader && needsFolderPrefix(line)) text.append(1, '.').append(1, style_.groupSeparator);
        text.append(line).append("\r\n");
    }
    return text;
}

void PlaylistWalks::save(const LineBuffer& lines, const std::string& path) {
    fileSystem_.saveFile(path, fileSystem_.playlistBytes(playlistText(lines, path)));
}

const std::vector<std::string>& PlaylistWalks::tracksOf(const FolderListing& listing) {
    const std::string& folder = listing.folder();
    const std::string own = LastDirName(folder) + ".m3u";
    // The drive's case rule costs a system call on Windows: asked only for a likely name.
    const auto isOwn = [&](const std::string& entry) {
        return ascii::equalIgnoringCase(entry, own) &&
               (entry == own || !fileSystem_.distinguishesCase(folder.empty() ? 0 : folder.front()));
    };
    const std::vector<std::string>& entries = listing.entries();
    // Most listings never hold it: they are used as they are, without a copy.
    const auto found = std::find_if(entries.begin(), entries.end(), isOwn);
    if (found == entries.end()) return entries;
    tracks_.assign(entries.begin(), found);
    std::copy_if(found + 1, entries.end(), std::back_inserter(tracks_), [&](const std::string& e) { return !isOwn(e); });
    return tracks_;
}

void PlaylistWalks::appendFlatGroupLines(const std::string& subfolder) {
    for (const std::string& track : tracksOf(window_.fllbListing())) {
        std::string line;
        line.reserve(subfolder.size() + 1 + track.size());
        line.append(subfolder).append(1, style_.groupSeparator).append(track);
        window_.grpmeLines().append(std::move(line));
    }
}

template <typename Step>
bool PlaylistWalks::folderStep(const std::string& folder, Step&& step) {
    if (!keepGoing_) {
        step();
        return true;
    }
    // Only what a folder's listing or save raises; anything else still ends the command.
    try {
        step();
        return true;
    } catch (const EInOutError& error) {
        window_.folderPassedOver(error);
    } catch (const EStreamError& error) {
        window_.folderPassedOver(error);
    }
    passedOver_.insert(folder);
    return false;
}

void PlaylistWalks::resetCounters() {
    passedOver_.clear();
    lostLines_.clear();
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
        window_.walkStep();
        const std::string entry = snapshot.line(i);
        const std::string sub = base + nameInBrackets(entry);
        if (entry.find("[.") != std::string::npos) continue;
        window_.setCursdlText(sub + "\\");
        if (!folderStep(sub, [&] { window_.sdrlbListing().MoveToPath(sub); })) continue;
        ListDirectoryGroup(sub + "\\");
    }
    window_.setDflText("");
}

void PlaylistWalks::ListDirectory() { listFolder(); }

bool PlaylistWalks::listFolder() {
    dirCount_ = wrappingAdd(dirCount_, 1);
    FolderListing& files = window_.fllbListing();
    window_.setDflText(PlaylistPathOf(files.folder()));
    const std::string playlistPath = window_.dflText();
    window_.m3tmLines().append(playlistPath);
    window_.filmeLines().assign(tracksOf(files));
    const int fileCount = window_.filmeLines().count();
    window_.m3tmLines().append(std::to_string(fileCount) + " Files listed");
    fileTotal_ = wrappingAdd(fileTotal_, fileCount);
    std::string progress = std::to_string(dirCount_);
    progress.reserve(64);
    progress.append(" Directories processed, ").append(std::to_string(fileTotal_)).append(" Files listed...");
    window_.setCursdlText(progress);
    if (!window_.genecbChecked()) {
        playlistText(window_.filmeLines(), playlistPath, false);
        return true;
    }
    if (folderStep(files.folder(), [&] { save(window_.filmeLines(), playlistPath); })) return true;
    // The log named the playlist before the save; it must not read as written.
    window_.m3tmLines().append("Not saved: " + playlistPath);
    return false;
}

void PlaylistWalks::ListDirectoryGroup(const std::string& walkPath) {
    window_.setCaption(walkPath + " - " + std::string(ApplicationTitle));
    window_.grpmeLines().clear();
    window_.setDflText(walkPath);
    // A second List One without navigation would otherwise list the last subfolder again.
    const std::string walked = walkedFolderOf(walkPath);
    if (folderStep(walked, [&] { window_.fllbListing().MoveToPath(walked); }) && window_.fllbListing().count() > 0) {
        ListDirectory();
        if (style_.flatGroups)
            for (const std::string& track : tracksOf(window_.fllbListing())) window_.grpmeLines().append(track);
    }

    // Every entry is looked at: the "." test passes over [.] and [..], and a drive root,
    // which has neither, keeps its first two subfolders.
    const std::string base = subfolderBase(walkPath);
    const int count = window_.sdrlbListing().count();
    for (int i = 0; i < count; ++i) {
        const std::string name = nameInBrackets(window_.sdrlbListing().entry(i));
        if (!isDotName(name)) {
            const std::string sub = base + name;
            if (folderStep(sub, [&] { window_.fllbListing().MoveToPath(sub); })) {
                // A playlist that is not there is left out of the group, which would name it;
                // a flat group names the tracks, which are there either way.
                const bool listed = listFolder();
                const std::string last = LastDirName(window_.fllbListing().folder());
                if (style_.flatGroups) {
                    appendFlatGroupLines(last);
                } else if (listed) {
                    window_.grpmeLines().append(groupLineOf(last, style_.groupSeparator));
                }
            }
        }
        window_.walkStep();
    }

    const std::string groupFolder = window_.sdrlbListing().folder();
    const std::string groupPlaylist = PlaylistPathOf(groupFolder);
    if (!window_.genecbChecked()) playlistText(window_.grpmeLines(), groupPlaylist, false);
    const bool saved = !window_.genecbChecked() || window_.grpmeLines().count() == 0 ||
                       folderStep(groupFolder, [&] { save(window_.grpmeLines(), groupPlaylist); });
    // The line names a group playlist written, or one that would be; never one that failed.
    if (saved) window_.m3tmLines().append(" --> " + groupPlaylist);
    window_.m3tmLines().append("");
}

}  // namespace dorvane::playlist

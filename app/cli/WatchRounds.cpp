#include "app/cli/WatchRounds.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace dorvane::cli {
namespace {

using platform::FolderChangeKind;
using platform::WatchId;

// A round waits no longer than this many settle times for the library to fall quiet, so a
// copy that takes an hour still shows in the playlists as it goes.
constexpr int LongestWaitInSettles = 10;

// Why a folder is walked on a clock; Windows tells only a network drive.
#ifdef _WIN32
constexpr std::string_view NoNoticesThere = " is on a network drive, where changes made elsewhere may send no notice";
#else
constexpr std::string_view NoNoticesThere = " is on a network or FUSE file system, where changes made elsewhere send no notice";
#endif

std::string minutesText(std::chrono::milliseconds poll) {
    const auto milliseconds = poll.count();
    if (milliseconds % 60000 == 0)
        return std::to_string(milliseconds / 60000) + (milliseconds == 60000 ? " minute" : " minutes");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(milliseconds) / 1000.0);
    return text;
}

}  // namespace

WatchRounds::WatchRounds(platform::FolderWatch& watch, WatchedCommand command, std::string rootHostPath,
                         std::string rootName, std::vector<std::string> masks, WatchTimes times)
    : watch_(watch),
      command_(command),
      readDepth_(command == WatchedCommand::ListAll ? 2 : 1),
      rootHostPath_(std::move(rootHostPath)),
      rootName_(std::move(rootName)),
      maskTexts_(std::move(masks)),
      times_(times) {
    // The patterns look at the texts, which stay where they are from here on.
    masks_.reserve(maskTexts_.size());
    for (const std::string& mask : maskTexts_) masks_.emplace_back(mask);
}

// The walks pass over folders whose name begins with "." and cannot enter one whose name
// the program's paths cannot hold.
bool WatchRounds::wantedFolderName(std::string_view name) const {
    return !name.empty() && name.front() != '.' && name.find_first_of("\\\r\n") == std::string_view::npos;
}

// A name the file list shows: matching a mask and not hidden (a "." name).
bool WatchRounds::listedFileName(std::string_view name) const {
    if (name.empty() || name.front() == '.') return false;
    return std::any_of(masks_.begin(), masks_.end(), [&](const platform::NamePattern& mask) { return mask.matches(name); });
}

void WatchRounds::addNode(WatchId id, WatchId parent, const std::string& name, int depth) {
    Node& node = nodes_[id];
    node.parent = parent;
    node.name = name;
    node.depth = depth;
    if (parent >= 0) nodes_[parent].children[name] = id;
}

std::vector<WatchId> WatchRounds::lookInto(WatchId id) {
    std::vector<WatchId> below;
    Node& node = nodes_[id];
    node.lookedInto = true;
    const int depth = node.depth;
    if (depth >= readDepth_) return below;
    for (const platform::WatchedSubfolder& sub :
         watch_.watchSubfolders(id, [this](std::string_view name) { return wantedFolderName(name); })) {
        if (sub.id == root_ || nodes_.count(sub.id) > 0) continue;  // a link back to a folder watched already
        addNode(sub.id, id, sub.name, depth + 1);
        if (depth + 1 < readDepth_) below.push_back(sub.id);
        else nodes_[sub.id].lookedInto = true;
    }
    return below;
}

void WatchRounds::watchBelow(WatchId id) {
    std::deque<WatchId> waiting{id};
    while (!waiting.empty()) {
        const WatchId at = waiting.front();
        waiting.pop_front();
        for (const WatchId sub : lookInto(at)) waiting.push_back(sub);
    }
}

void WatchRounds::forgetSubtree(WatchId id, bool unwatch) {
    const auto found = nodes_.find(id);
    if (found == nodes_.end()) return;
    const std::map<std::string, WatchId> children = found->second.children;
    for (const auto& [name, child] : children) forgetSubtree(child, true);
    const auto parent = nodes_.find(found->second.parent);
    if (parent != nodes_.end()) {
        const auto entry = parent->second.children.find(found->second.name);
        if (entry != parent->second.children.end() && entry->second == id) parent->second.children.erase(entry);
    }
    nodes_.erase(id);
    if (unwatch) watch_.unwatch(id);
}

void WatchRounds::start(Clock::time_point now) {
    startWatching(now);
    while (watchNextFolder(now)) {
    }
}

void WatchRounds::startWatching(Clock::time_point now) {
    root_ = watch_.watchRoot(rootHostPath_);
    addNode(root_, -1, rootName_, 0);
    toLookInto_ = {{root_, 0, std::string(), {}}};
    watching_ = false;
    rootNoticesAll_ = watch_.noticesAllChanges(root_);
    if (!rootNoticesAll_)
        startPolling(now, rootHostPath_ + std::string(NoNoticesThere));
}

std::optional<WatchRounds::FolderLookedInto> WatchRounds::watchNextFolder(Clock::time_point now, std::string_view first) {
    if (toLookInto_.empty()) {
        if (!watching_) finishWatching(now);
        return std::nullopt;
    }
    auto next = toLookInto_.begin();
    if (!first.empty()) {
        const auto wanted = std::find_if(toLookInto_.begin(), toLookInto_.end(),
                                         [&](const FolderLookedInto& folder) { return folder.name == first; });
        if (wanted != toLookInto_.end()) next = wanted;
    }
    FolderLookedInto looked = std::move(*next);
    toLookInto_.erase(next);
    // Gone meanwhile, or looked into already through a notice: nothing more to watch there.
    const auto node = nodes_.find(looked.id);
    if (node == nodes_.end() || node->second.lookedInto) return looked;
    std::vector<WatchId> below = lookInto(looked.id);
    // In name order, which is how the walk goes for most names, so the steps keep ahead of it.
    std::sort(below.begin(), below.end(), [this](WatchId a, WatchId b) { return nodes_[a].name < nodes_[b].name; });
    for (const WatchId sub : below) {
        toLookInto_.push_back({sub, looked.depth + 1, nodes_[sub].name, {}});
        if (looked.depth == 0) looked.stillToLookInto.push_back(nodes_[sub].name);
    }
    return looked;
}

void WatchRounds::finishWatching(Clock::time_point now) {
    watching_ = true;
    if (rootNoticesAll_ && command_ == WatchedCommand::ListAll) {
        // Each subfolder may be a file system of its own.
        for (const auto& [name, id] : nodes_[root_].children)
            if (!watch_.noticesAllChanges(id)) {
                startPolling(now, rootHostPath_ + "/" + name + std::string(NoNoticesThere));
                break;
            }
    }
    noteRefusals(0, now);
}

void WatchRounds::startPolling(Clock::time_point now, std::string why) {
    notes_.push_back(why + "; the whole command runs again every " + minutesText(times_.poll) + ".");
    if (polling_) return;
    polling_ = true;
    nextPoll_ = now + times_.poll;
}

void WatchRounds::noteRefusals(std::size_t before, Clock::time_point now) {
    const std::size_t refused = watch_.refusedWatches();
    if (refused == before) return;
    const std::size_t needed = nodes_.size() + refused;
    pendingWhole_ = pendingWhole_ || before > 0;
    startPolling(now, "the system refused " + std::to_string(refused) + " of the " + std::to_string(needed) +
                          " folder watches needed; raise " + watch_.watchLimitSetting() + " by at least " +
                          std::to_string(refused) + " (sysctl -w NAME=VALUE, or a file in /etc/sysctl.d)");
}

void WatchRounds::changeReached(const Node& node, const std::string& childName, Clock::time_point now) {
    if (!firstPending_) firstPending_ = now;
    lastChange_ = now;
    if (command_ == WatchedCommand::ListOne) {
        pendingWhole_ = true;
        return;
    }
    // List All redoes the List One walk of the subfolder of the folder given that holds it.
    std::string subfolder;
    if (node.depth == 0) {
        subfolder = childName;
    } else if (node.depth == 1) {
        subfolder = node.name;
    } else {
        const auto parent = nodes_.find(node.parent);
        if (parent == nodes_.end()) return;
        subfolder = parent->second.name;
    }
    if (pendingSet_.insert(subfolder).second) pendingSubfolders_.push_back(subfolder);
}

void WatchRounds::take(const platform::FolderChanges& changes, Clock::time_point now, bool duringOwnRound) {
    for (const WatchId ended : changes.ended) forgetSubtree(ended, false);
    if (changes.overflowed) {
        if (!firstPending_) firstPending_ = now;
        lastChange_ = now;
        pendingWhole_ = true;
        if (!overflowNoted_) {
            overflowNoted_ = true;
            startPolling(now, "the system's queue of change notices overflowed and some were lost; raise " +
                                  watch_.noticeQueueSetting());
        }
    }
    for (const platform::FolderChange& change : changes.changes) {
        const auto found = nodes_.find(change.folder);
        if (found == nodes_.end()) continue;
        const Node node = found->second;
        if (change.name.empty()) {
            if (change.folder == root_) rootGone_ = true;
            continue;
        }
        // A link to a folder comes as a file; the walks follow it where the rule for links
        // allows, and so does the watch.
        bool isFolder = change.isFolder;
        std::optional<WatchId> linked;
        const std::size_t refusedBefore = watch_.refusedWatches();
        if (!isFolder && node.depth < readDepth_ && wantedFolderName(change.name)) {
            if (change.kind == FolderChangeKind::Gone) isFolder = node.children.count(change.name) > 0;
            if (change.kind == FolderChangeKind::Appeared && !listedFileName(change.name)) {
                linked = watch_.watchSubfolder(change.folder, change.name);
                isFolder = linked.has_value();
            }
        }
        if (isFolder) {
            if (node.depth >= readDepth_ || !wantedFolderName(change.name)) continue;
            const auto child = node.children.find(change.name);
            std::optional<WatchId> id;
            // The listing of a new parent may have found and watched it already.
            if (change.kind == FolderChangeKind::Appeared)
                id = linked ? linked : watch_.watchSubfolder(change.folder, change.name);
            if (child != node.children.end() && child->second != id) forgetSubtree(child->second, true);
            if (id && *id != root_ && nodes_.count(*id) == 0) {
                addNode(*id, change.folder, change.name, node.depth + 1);
                watchBelow(*id);
            }
            noteRefusals(refusedBefore, now);
            changeReached(node, change.name, now);
            continue;
        }
        // The folder given gets no playlist of its own from List All.
        if (command_ == WatchedCommand::ListAll && node.depth == 0) continue;
        if (change.name == node.name + ".m3u") {
            // A playlist a user removed or rewrote is written again; ours start nothing.
            if (change.kind == FolderChangeKind::Gone || !duringOwnRound) changeReached(node, change.name, now);
            continue;
        }
        if (change.kind != FolderChangeKind::Written && listedFileName(change.name))
            changeReached(node, change.name, now);
    }
}

std::optional<WatchRounds::Clock::time_point> WatchRounds::wakeAt() const {
    std::optional<Clock::time_point> at;
    if (firstPending_)
        at = std::min(lastChange_ + times_.settle, *firstPending_ + LongestWaitInSettles * times_.settle);
    if (polling_ && (!at || nextPoll_ < *at)) at = nextPoll_;
    return at;
}

void WatchRounds::rescan() {
    std::deque<WatchId> waiting{root_};
    while (!waiting.empty()) {
        const WatchId at = waiting.front();
        waiting.pop_front();
        if (nodes_.count(at) == 0 || nodes_[at].depth >= readDepth_) continue;
        const int depth = nodes_[at].depth;
        const std::vector<platform::WatchedSubfolder> found =
            watch_.watchSubfolders(at, [this](std::string_view name) { return wantedFolderName(name); });
        std::set<WatchId> foundIds;
        for (const auto& sub : found) foundIds.insert(sub.id);
        const std::map<std::string, WatchId> before = nodes_[at].children;
        for (const auto& [name, id] : before)
            if (foundIds.count(id) == 0) forgetSubtree(id, true);
        nodes_[at].children.clear();
        for (const auto& sub : found) {
            if (sub.id == root_) continue;
            const auto known = nodes_.find(sub.id);
            if (known != nodes_.end() && known->second.parent != at) continue;  // reached twice
            addNode(sub.id, at, sub.name, depth + 1);
            waiting.push_back(sub.id);
        }
    }
}

std::optional<WatchRound> WatchRounds::dueRound(Clock::time_point now) {
    const bool changesDue = firstPending_ && (now >= lastChange_ + times_.settle ||
                                              now >= *firstPending_ + LongestWaitInSettles * times_.settle);
    const bool pollDue = polling_ && now >= nextPoll_;
    if (!changesDue && !pollDue) return std::nullopt;
    WatchRound round;
    if (pollDue || pendingWhole_) {
        // Notices may have been lost: the folders are looked at again, and the whole command runs.
        rescan();
        round.whole = true;
        if (polling_) nextPoll_ = now + times_.poll;
    } else {
        for (const std::string& name : pendingSubfolders_)
            if (watchesSubfolder(name)) round.subfolders.push_back(name);
    }
    pendingSubfolders_.clear();
    pendingSet_.clear();
    pendingWhole_ = false;
    firstPending_.reset();
    if (!round.whole && round.subfolders.empty()) return std::nullopt;
    return round;
}

bool WatchRounds::watchesSubfolder(const std::string& name) const {
    const auto root = nodes_.find(root_);
    return root != nodes_.end() && root->second.children.count(name) > 0;
}

}  // namespace dorvane::cli

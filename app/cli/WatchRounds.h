#pragma once

#include "platform/FolderWatch.h"
#include "platform/NamePattern.h"

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dorvane::cli {

enum class WatchedCommand { ListOne, ListAll };

struct WatchTimes {
    // Quiet wanted after the last change before a round runs.
    std::chrono::milliseconds settle{2000};
    // Between whole rounds where notices cannot come.
    std::chrono::milliseconds poll{10 * 60 * 1000};
};

// What a round redoes: the whole command, or for List All the List One walks of some of the
// folder's subfolders (by name, in the order their changes came).
struct WatchRound {
    bool whole = false;
    std::vector<std::string> subfolders;
};

// Decides what to watch and when to redo which part of the walk, from the notices a
// FolderWatch gives; it makes no system call of its own. The command reads the folder given
// and its subfolders (List One), or one level more (List All): those are watched, and a change
// reaches a walk only where the walk reads it. A round waits for the library to have been
// quiet for the settle time, or at most ten settle times after the first change it holds.
class WatchRounds {
public:
    using Clock = std::chrono::steady_clock;

    // The root's name is the last name of the folder given; the masks are the file list's
    // patterns ("*.mp3").
    WatchRounds(platform::FolderWatch& watch, WatchedCommand command, std::string rootHostPath, std::string rootName,
                std::vector<std::string> masks, WatchTimes times);

    // Watches the folder given and every folder the command reads. Throws EInOutError when the
    // folder given cannot be watched.
    void start(Clock::time_point now);

    // The same in steps, so the first run can go on beside them: startWatching watches the
    // folder given (and throws as start does); each watchNextFolder then looks into one folder
    // the command reads and watches its subfolders, `first` before any other when it names a
    // subfolder of the folder given still to be looked into. It answers the folder looked
    // into, nothing once all are; the last step tells of refusals and network file systems.
    struct FolderLookedInto {
        platform::WatchId id = -1;
        int depth = 0;                             // 0 the folder given, 1 one of its subfolders
        std::string name;                          // "" for the folder given
        std::vector<std::string> stillToLookInto;  // of the folder given's subfolders, those now waiting
    };
    void startWatching(Clock::time_point now);
    std::optional<FolderLookedInto> watchNextFolder(Clock::time_point now, std::string_view first = {});

    // Notices that came; duringOwnRound when they came while a round of this program ran, so
    // that the playlists it wrote start no round of their own.
    void take(const platform::FolderChanges& changes, Clock::time_point now, bool duringOwnRound);
    // When to look again; nothing while nothing waits and notices come by themselves.
    std::optional<Clock::time_point> wakeAt() const;
    // The round due now, if one is; what it redoes is no longer waiting.
    std::optional<WatchRound> dueRound(Clock::time_point now);
    // Lines for the user since last asked: a switch to whole rounds on a clock and why.
    std::vector<std::string> takeNotes() { return std::exchange(notes_, {}); }

    bool rootGone() const { return rootGone_; }
    bool polling() const { return polling_; }
    std::size_t watchedFolders() const { return nodes_.size(); }
    // Whether the subfolder of the folder given is watched, so a round can still reach it.
    bool watchesSubfolder(const std::string& name) const;

private:
    struct Node {
        platform::WatchId parent = -1;
        std::string name;
        int depth = 0;
        std::map<std::string, platform::WatchId> children;
        bool lookedInto = false;  // its subfolders watched, where the walk reads them
    };

    bool wantedFolderName(std::string_view name) const;
    bool listedFileName(std::string_view name) const;
    void addNode(platform::WatchId id, platform::WatchId parent, const std::string& name, int depth);
    // Watches what lies below a new node, down to the depth the walk reads.
    void watchBelow(platform::WatchId id);
    // Watches the subfolders of one node; answers the new nodes that are still to be looked into.
    std::vector<platform::WatchId> lookInto(platform::WatchId id);
    void finishWatching(Clock::time_point now);
    void forgetSubtree(platform::WatchId id, bool unwatch);
    void rescan();
    void changeReached(const Node& node, const std::string& childName, Clock::time_point now);
    void noteRefusals(std::size_t before, Clock::time_point now);
    void startPolling(Clock::time_point now, std::string why);

    platform::FolderWatch& watch_;
    WatchedCommand command_;
    int readDepth_;  // the deepest level whose entries the walk reads (0 the folder given)
    std::string rootHostPath_;
    std::string rootName_;
    std::vector<std::string> maskTexts_;
    std::vector<platform::NamePattern> masks_;
    WatchTimes times_;

    platform::WatchId root_ = -1;
    std::unordered_map<platform::WatchId, Node> nodes_;
    std::deque<FolderLookedInto> toLookInto_;  // of start's steps
    bool watching_ = false;                     // every step taken
    bool rootNoticesAll_ = true;
    bool rootGone_ = false;

    // What waits for a round.
    std::vector<std::string> pendingSubfolders_;
    std::set<std::string> pendingSet_;
    bool pendingWhole_ = false;
    std::optional<Clock::time_point> firstPending_;
    Clock::time_point lastChange_{};

    bool polling_ = false;
    Clock::time_point nextPoll_{};
    bool overflowNoted_ = false;
    std::vector<std::string> notes_;
};

}  // namespace dorvane::cli

// SPDX-License-Identifier: MIT
// Which part of the walk a change reaches, and when its round runs, from the notices alone.
#include "app/cli/WatchRounds.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace dorvane::cli {
namespace {

using platform::FolderChange;
using platform::FolderChangeKind;
using platform::FolderChanges;
using platform::WatchId;
using namespace std::chrono_literals;

// Folders by path below the root ("" the root, "A", "A/X"); a watch is a number per path.
class FakeFolderWatch : public platform::FolderWatch {
public:
    // Paths that exist on the fake disk. watchSubfolder grants a watch only for a path in this
    // set, while watchRoot always watches "".
    std::set<std::string> folders;
    // Path to watch id for every folder watched now; unwatch erases the entry, so a path missing
    // here is not watched.
    std::map<std::string, WatchId> ids;
    // Paths for which noticesAllChanges answers false, standing for folders on a network or FUSE
    // file system.
    std::set<std::string> remote;
    // add refuses a new path once ids holds this many, so room 5 against the 7 folders List All
    // wants refuses 2.
    std::size_t room = 1000;  // watches the system grants
    std::size_t refused = 0;
    // Ids start at 1 and are never reused, even after an unwatch.
    int nextId = 1;
    // Every id passed to unwatch, in call order, kept even if the id was not watched.
    std::vector<WatchId> unwatched;

    // Linear search over ids. An unknown id gives "?", which matches no folder, so watchSubfolder
    // on it returns nullopt.
    std::string pathOf(WatchId id) const {
        for (const auto& [path, watch] : ids)
            if (watch == id) return path;
        return "?";
    }
    WatchId idOf(const std::string& path) const { return ids.at(path); }

    WatchId watchRoot(std::string_view) override { return add("").value(); }
    // Watches only the direct children of the folder that wanted() accepts. Under "A" the prefix
    // is "A/", and "A/X/Scans" leaves "X/Scans", which is skipped for its slash. A refused child
    // is left out of the result but is counted in refused.
    std::vector<platform::WatchedSubfolder> watchSubfolders(WatchId folder,
                                                            const std::function<bool(std::string_view)>& wanted) override {
        std::vector<platform::WatchedSubfolder> found;
        const std::string parent = pathOf(folder);
        for (const std::string& path : folders) {
            // The root has an empty prefix, so every path passes starts_with and the slash test
            // alone keeps its direct children.
            const std::string prefix = parent.empty() ? "" : parent + "/";
            if (!path.starts_with(prefix) || path == parent) continue;
            const std::string name = path.substr(prefix.size());
            if (name.find('/') != std::string::npos || !wanted(name)) continue;
            if (const auto id = add(path)) found.push_back({*id, name});
        }
        return found;
    }
    // Returns nullopt both for a folder that does not exist and for one refused for lack of room.
    std::optional<WatchId> watchSubfolder(WatchId folder, std::string_view name) override {
        const std::string parent = pathOf(folder);
        const std::string path = (parent.empty() ? "" : parent + "/") + std::string(name);
        if (folders.count(path) == 0) return std::nullopt;
        return add(path);
    }
    // Erases only the first entry holding this id; ids are unique, so that is the only one.
    void unwatch(WatchId folder) override {
        unwatched.push_back(folder);
        for (auto it = ids.begin(); it != ids.end(); ++it)
            if (it->second == folder) {
                ids.erase(it);
                return;
            }
    }
    bool noticesAllChanges(WatchId folder) override { return remote.count(pathOf(folder)) == 0; }
    // Never gives notices by itself; the tests hand notices to WatchRounds::take directly.
    FolderChanges wait(std::optional<std::chrono::milliseconds>) override { return {}; }
    std::size_t refusedWatches() const override { return refused; }
    // The notes must quote these strings, as the refused-watch and lost-notice tests check.
    std::string watchLimitSetting() const override { return "fs.inotify.max_user_watches (now 8192)"; }
    std::string noticeQueueSetting() const override { return "fs.inotify.max_queued_events (now 16384)"; }

private:
    // A path that is already watched gets its old id back without using room, so a folder met
    // twice costs one watch.
    std::optional<WatchId> add(const std::string& path) {
        if (const auto known = ids.find(path); known != ids.end()) return known->second;
        if (ids.size() >= room) {
            ++refused;
            return std::nullopt;
        }
        ids[path] = nextId;
        return nextId++;
    }
};

// A library of two artists with two albums each, and a hidden folder the walks pass over.
struct Library {
    FakeFolderWatch watch;
    // A default time_point; the tests move time only by adding to it.
    WatchRounds::Clock::time_point now{};
    std::unique_ptr<WatchRounds> rounds;

    // Passing started as false leaves the watches unset, so a test can drive startWatching and
    // watchNextFolder step by step.
    explicit Library(WatchedCommand command = WatchedCommand::ListAll, std::size_t room = 1000,
                     std::set<std::string> remote = {}, bool started = true) {
        // ".cache" is hidden and "A/X/Scans" lies a level below the albums, so neither is meant to
        // be watched.
        watch.folders = {"A", "A/X", "A/Y", "B", "B/Z", "B/W", ".cache", "A/X/Scans"};
        watch.room = room;
        watch.remote = std::move(remote);
        // The group name "Music" gives List One's own playlist "Music.m3u". WatchTimes holds a 2 s
        // settle time and a 10 minute poll interval, which the timing tests rely on.
        rounds = std::make_unique<WatchRounds>(watch, command, "/srv/music", "Music", std::vector<std::string>{"*.mp3"},
                                               WatchTimes{2s, 10min});
        if (started) rounds->start(now);
    }

    FolderChange change(const std::string& folder, std::string name, FolderChangeKind kind, bool isFolder = false) {
        // idOf uses map::at and throws for a folder that is not watched, so a notice must be built
        // before its folder's watch ends.
        return FolderChange{watch.idOf(folder), std::move(name), kind, isFolder};
    }
    // ownRound marks notices that arrived while the command's own round was writing.
    void take(std::vector<FolderChange> changes, bool ownRound = false) {
        FolderChanges notices;
        notices.changes = std::move(changes);
        rounds->take(notices, now, ownRound);
    }
    // The round due once the library has been quiet for the settle time.
    std::optional<WatchRound> afterSettle() {
        // Moves the clock by exactly the 2 s settle time, the first moment a round may be due.
        now += 2s;
        return rounds->dueRound(now);
    }
};

TEST(WatchRounds, WatchesTheFoldersTheCommandReadsAndNoDeeper) {
    Library listAll;
    // List All reads one level deeper than List One, so it watches 7 folders where List One
    // watches 3: the root and the two artists.
    EXPECT_EQ(listAll.rounds->watchedFolders(), 7u);  // the root, two artists, four albums
    EXPECT_EQ(listAll.watch.ids.count("A/X/Scans"), 0u);
    EXPECT_EQ(listAll.watch.ids.count(".cache"), 0u);
    Library listOne(WatchedCommand::ListOne);
    EXPECT_EQ(listOne.rounds->watchedFolders(), 3u);
    // wakeAt has no time to give when no folder is remote and no change is pending.
    EXPECT_FALSE(listOne.rounds->wakeAt()) << "nothing to wait for on a local disk";
}

TEST(WatchRounds, SetUpInStepsTheSubfolderAListingWaitsForComesFirst) {
    // B is remote, and the watches are left for the test to set up.
    Library library(WatchedCommand::ListAll, 1000, {"B"}, false);
    library.rounds->startWatching(library.now);
    EXPECT_EQ(library.watch.ids.size(), 1u) << "the folder given alone";
    auto step = library.rounds->watchNextFolder(library.now);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->depth, 0);
    EXPECT_EQ(step->stillToLookInto, (std::vector<std::string>{"A", "B"}));
    // Naming "B" takes it before A, which is still waiting in the queue.
    step = library.rounds->watchNextFolder(library.now, "B");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->name, "B");
    EXPECT_EQ(library.watch.ids.count("B/Z"), 1u);
    EXPECT_EQ(library.watch.ids.count("A/X"), 0u);
    // A folder made meanwhile is watched through its notice at once; one removed is passed over.
    library.watch.folders.insert({"C", "C/V"});
    library.take({library.change("", "C", FolderChangeKind::Appeared, true)});
    EXPECT_EQ(library.watch.ids.count("C/V"), 1u);
    library.take({library.change("", "A", FolderChangeKind::Gone, true)});
    // B's network note is held back until the last step of the setup.
    EXPECT_TRUE(library.rounds->takeNotes().empty()) << "file systems are looked at once every step is taken";
    // Still answered, so that a listing waiting for it goes on.
    step = library.rounds->watchNextFolder(library.now);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->name, "A");
    EXPECT_FALSE(library.rounds->watchNextFolder(library.now));
    // Six folders: the root, B, B/Z, B/W, C and C/V. A was removed and is not watched.
    EXPECT_EQ(library.rounds->watchedFolders(), 6u);  // the root, B, C and their albums
    const std::vector<std::string> notes = library.rounds->takeNotes();
    ASSERT_EQ(notes.size(), 1u);
    // Exactly one note, because only B is remote.
    EXPECT_NE(notes[0].find("/srv/music/B is on a network"), std::string::npos) << notes[0];
}

struct ReachRow {
    const char* shows;
    const char* folder;
    const char* name;
    FolderChangeKind kind;
    bool isFolder;
    bool ownRound;
    // The strings mirror the subfolders a round returns, in its order.
    std::vector<std::string> redone;  // List All's subfolders; empty: no round
};

TEST(WatchRounds, AChangeRedoesTheListOneWalkOfTheArtistHoldingIt) {
    // A playlist takes its folder's name (X.m3u in album X, B.m3u in artist B). The same name is
    // ignored as our round's own write and redone when a user changes it.
    const std::vector<ReachRow> rows = {
        {"a track added to an album", "A/X", "new.mp3", FolderChangeKind::Appeared, false, false, {"A"}},
        {"a track removed from an artist's own folder", "B", "b.mp3", FolderChangeKind::Gone, false, false, {"B"}},
        {"an album made", "A", "V", FolderChangeKind::Appeared, true, false, {"A"}},
        {"an artist made", "", "C", FolderChangeKind::Appeared, true, false, {"C"}},
        {"a file outside the mask", "A/X", "cover.jpg", FolderChangeKind::Appeared, false, false, {}},
        {"a hidden track", "A/X", ".x.mp3", FolderChangeKind::Appeared, false, false, {}},
        {"a track rewritten: its name stays", "A/X", "a.mp3", FolderChangeKind::Written, false, false, {}},
        {"a folder below an album", "A/X", "Scans2", FolderChangeKind::Appeared, true, false, {}},
        {"a track in the folder given, which List All gives no playlist", "", "t.mp3", FolderChangeKind::Appeared,
         false, false, {}},
        {"a hidden artist", "", ".trash", FolderChangeKind::Appeared, true, false, {}},
        {"a playlist a user removed", "A/X", "X.m3u", FolderChangeKind::Gone, false, false, {"A"}},
        {"a playlist removed while our round ran", "B", "B.m3u", FolderChangeKind::Gone, false, true, {"B"}},
        {"a playlist a user rewrote", "A", "A.m3u", FolderChangeKind::Written, false, false, {"A"}},
        {"the playlist our round wrote", "A/X", "X.m3u", FolderChangeKind::Appeared, false, true, {}},
        {"the playlist our round renamed into place", "B", "B.m3u", FolderChangeKind::Written, false, true, {}},
        {"our round's temporary", "A/X", ".dorvane-save-1234", FolderChangeKind::Appeared, false, true, {}},
        {"a user's track during our round", "A/X", "late.mp3", FolderChangeKind::Appeared, false, true, {"A"}},
    };
    // Each row starts from a fresh library, so no row's pending change carries over to the next.
    for (const ReachRow& row : rows) {
        SCOPED_TRACE(row.shows);
        Library library;
        // A folder that appears must exist in the fake, or no watch could be placed on it.
        if (row.isFolder && row.kind == FolderChangeKind::Appeared) {
            library.watch.folders.insert(std::string(row.folder).empty() ? row.name
                                                                         : std::string(row.folder) + "/" + row.name);
        }
        library.take({library.change(row.folder, row.name, row.kind, row.isFolder)}, row.ownRound);
        const std::optional<WatchRound> round = library.afterSettle();
        // An empty redone means the row must start no round at all.
        if (row.redone.empty()) {
            EXPECT_FALSE(round);
        } else {
            ASSERT_TRUE(round);
            EXPECT_FALSE(round->whole);
            EXPECT_EQ(round->subfolders, row.redone);
        }
    }
}

TEST(WatchRounds, AnAlbumMovedBetweenArtistsRedoesBothAndIsWatchedWhereItWent) {
    Library library;
    // Taken before the notices, since unwatch drops the path from ids.
    const WatchId moved = library.watch.idOf("A/Y");
    library.watch.folders.erase("A/Y");
    library.watch.folders.insert("B/Y");
    library.take({library.change("A", "Y", FolderChangeKind::Gone, true),
                  library.change("B", "Y", FolderChangeKind::Appeared, true)});
    // The old watch on A/Y ends. B/Y is watched afresh rather than moved, and the count stays at
    // 7.
    EXPECT_EQ(library.watch.unwatched, std::vector<WatchId>{moved});
    EXPECT_EQ(library.watch.ids.count("B/Y"), 1u);
    const std::optional<WatchRound> round = library.afterSettle();
    ASSERT_TRUE(round);
    // Subfolders come out in name order, A before B.
    EXPECT_EQ(round->subfolders, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(library.rounds->watchedFolders(), 7u);
}

TEST(WatchRounds, AnArtistRemovedIsNotWalkedAndItsWatchesEnd) {
    Library library;
    // This change alone would redo B; the removal that follows must drop it.
    library.take({library.change("B/Z", "z.mp3", FolderChangeKind::Gone)});
    library.take({library.change("", "B", FolderChangeKind::Gone, true)});
    // B's own watch plus B/Z and B/W.
    EXPECT_EQ(library.watch.unwatched.size(), 3u);  // B and its two albums
    EXPECT_FALSE(library.afterSettle()) << "B has no playlists left to keep";
}

TEST(WatchRounds, ListOneRedoesTheWholeWalkForAnyChangeItReads) {
    Library library(WatchedCommand::ListOne);
    library.take({library.change("A", "new.mp3", FolderChangeKind::Appeared)});
    const std::optional<WatchRound> round = library.afterSettle();
    ASSERT_TRUE(round);
    // List One redoes the whole walk rather than one artist, because its walk is the folder given
    // and one level down.
    EXPECT_TRUE(round->whole);
    library.take({library.change("", "Music.m3u", FolderChangeKind::Appeared)}, true);
    library.take({library.change("", "t.mp3", FolderChangeKind::Written)});
    // Both notices are taken before the settle, so neither one starts a round.
    EXPECT_FALSE(library.afterSettle()) << "its own group playlist and a rewritten track start nothing";
}

TEST(WatchRounds, ARoundWaitsForQuietButNotForEver) {
    Library library;
    const auto start = library.now;
    library.take({library.change("A/X", "1.mp3", FolderChangeKind::Appeared)});
    // The first notice asks to wake one settle time later.
    EXPECT_EQ(library.rounds->wakeAt(), start + 2s);
    // A copy that goes on, a track every 1.5 s: each puts the round off, up to ten settle times.
    for (int i = 0; i < 12; ++i) {
        library.now += 1500ms;
        EXPECT_FALSE(library.rounds->dueRound(library.now)) << i;
        library.take({library.change("B/Z", std::to_string(i) + ".mp3", FolderChangeKind::Appeared)});
    }
    // The last notice at 18 s plus the 2 s settle time gives 20 s, which is also ten settle times
    // after the first notice.
    EXPECT_EQ(library.rounds->wakeAt(), start + 20s);
    library.now = start + 20s;
    const std::optional<WatchRound> round = library.rounds->dueRound(library.now);
    ASSERT_TRUE(round);
    // Both A and B are gathered into one round, not one round per artist.
    EXPECT_EQ(round->subfolders, (std::vector<std::string>{"A", "B"}));
    // After the round no change is pending, and the disk is local, so there is no wake time.
    EXPECT_FALSE(library.rounds->wakeAt()) << "idle again";
}

TEST(WatchRounds, LostNoticesGiveOneWholeRoundThenTheQueueSettingAndPolling) {
    Library library;
    library.watch.folders.insert("C");  // made while the notices were lost
    FolderChanges lost;
    lost.overflowed = true;
    // The notices hold no changes, only the overflow flag, so none of them is known.
    library.rounds->take(lost, library.now, false);
    const std::optional<WatchRound> round = library.afterSettle();
    ASSERT_TRUE(round);
    EXPECT_TRUE(round->whole);
    // C was never noticed, and the whole round looks at the folders again and watches it.
    EXPECT_EQ(library.watch.ids.count("C"), 1u) << "the folders are looked at again";
    const std::vector<std::string> notes = library.rounds->takeNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("fs.inotify.max_queued_events"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("every 10 minutes"), std::string::npos) << notes[0];
    EXPECT_TRUE(library.rounds->polling());
    // Polling now repeats every 10 minutes from the round.
    EXPECT_EQ(library.rounds->wakeAt(), library.now + 10min);
}

TEST(WatchRounds, RefusedWatchesAreCountedAndNamedWithTheirSetting) {
    Library library(WatchedCommand::ListAll, 5);
    const std::vector<std::string> notes = library.rounds->takeNotes();
    ASSERT_EQ(notes.size(), 1u);
    // Room 5 against 7 wanted watches leaves 2 refused.
    EXPECT_NE(notes[0].find("refused 2 of the 7 folder watches"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("fs.inotify.max_user_watches (now 8192) by at least 2"), std::string::npos) << notes[0];
    EXPECT_TRUE(library.rounds->polling());
    // A folder refused later gives a whole round of its own.
    library.watch.folders.insert("C");
    // Room is still full, so C's watch is refused and only a whole round can cover it.
    library.take({library.change("", "C", FolderChangeKind::Appeared, true)});
    const std::optional<WatchRound> round = library.afterSettle();
    ASSERT_TRUE(round);
    EXPECT_TRUE(round->whole);
}

TEST(WatchRounds, ANetworkSubfolderSwitchesToWholeRoundsOnAClock) {
    Library library(WatchedCommand::ListAll, 1000, {"B"});
    ASSERT_TRUE(library.rounds->polling());
    const std::vector<std::string> notes = library.rounds->takeNotes();
    ASSERT_EQ(notes.size(), 1u);
    // The note uses the full path, the root joined with the subfolder.
    EXPECT_NE(notes[0].find("/srv/music/B is on a network or FUSE file system"), std::string::npos) << notes[0];
    library.now += 10min;
    const std::optional<WatchRound> round = library.rounds->dueRound(library.now);
    ASSERT_TRUE(round);
    EXPECT_TRUE(round->whole);
    // Polling wakes again one poll interval after each round.
    EXPECT_EQ(library.rounds->wakeAt(), library.now + 10min);
}

TEST(WatchRounds, TheFolderGivenGoingAwayIsTold) {
    Library library;
    // A Gone notice with an empty name on the root's watch stands for the root itself.
    library.take({library.change("", "", FolderChangeKind::Gone, true)});
    EXPECT_TRUE(library.rounds->rootGone());
}

}  // namespace
}  // namespace dorvane::cli

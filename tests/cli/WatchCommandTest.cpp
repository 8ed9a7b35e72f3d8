// SPDX-License-Identifier: MIT
// The watching command line on a real tree through inotify: the watches set up beside the
// first run (a folder the run has listed must be watched already, however long the watches
// take, or a change made right after its listing is lost), and the settle time kept.
#include "app/cli/CommandLineProgram.h"

#include "app/form/FormStartup.h"
#include "platform/FolderWatch.h"
#include "platform/ForwardingFileSystem.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace dorvane::cli {
namespace {

using testing::TempTree;
using namespace std::chrono_literals;

class FolderWatchWrapper : public platform::FolderWatch {
public:
    explicit FolderWatchWrapper(std::unique_ptr<platform::FolderWatch> watch) : watch_(std::move(watch)) {}
    platform::WatchId watchRoot(std::string_view hostPath) override { return root_ = watch_->watchRoot(hostPath); }
    std::vector<platform::WatchedSubfolder> watchSubfolders(platform::WatchId folder,
                                                            const std::function<bool(std::string_view)>& wanted) override {
        return watch_->watchSubfolders(folder, wanted);
    }
    std::optional<platform::WatchId> watchSubfolder(platform::WatchId folder, std::string_view name) override {
        return watch_->watchSubfolder(folder, name);
    }
    void unwatch(platform::WatchId folder) override { watch_->unwatch(folder); }
    bool noticesAllChanges(platform::WatchId folder) override { return watch_->noticesAllChanges(folder); }
    platform::FolderChanges wait(std::optional<std::chrono::milliseconds> timeout) override { return watch_->wait(timeout); }
    std::size_t refusedWatches() const override { return watch_->refusedWatches(); }
    std::string watchLimitSetting() const override { return watch_->watchLimitSetting(); }
    std::string noticeQueueSetting() const override { return watch_->noticeQueueSetting(); }

protected:
    // What the watch says when the folder given has gone, which ends the command.
    platform::FolderChanges rootGone() const {
        platform::FolderChanges gone;
        gone.changes.push_back({root_, "", platform::FolderChangeKind::Gone, true});
        return gone;
    }

    std::unique_ptr<platform::FolderWatch> watch_;
    platform::WatchId root_ = -1;
};

// The tree as drive M:; the first time the walk lists one folder's tracks, a track (or an
// album) is copied in right after, as a copy running beside the first run would.
class CopiedInAfterListing : public platform::ForwardingFileSystem {
public:
    CopiedInAfterListing(std::unique_ptr<platform::FileSystem> files, std::string listed, std::filesystem::path track)
        : ForwardingFileSystem(std::move(files)), listed_(std::move(listed)), track_(std::move(track)) {}
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wanted,
                      const platform::EntryVisitor& visit) override {
        ForwardingFileSystem::forEachEntry(folder, pattern, wanted, visit);
        if (folder == listed_ && pattern == "*.mp3" && !copied_) {
            copied_ = true;
            std::filesystem::create_directories(track_.parent_path());
            std::ofstream(track_).put('x');
        }
    }

private:
    std::string listed_;
    std::filesystem::path track_;
    bool copied_ = false;
};

// inotify, with each folder's subfolders watched only after a pause; the watch ends (as if
// the folder given had gone) once `done` holds or a few seconds have passed.
class SlowToWatch : public FolderWatchWrapper {
public:
    SlowToWatch(std::unique_ptr<platform::FolderWatch> watch, std::function<bool()> done)
        : FolderWatchWrapper(std::move(watch)), done_(std::move(done)) {}
    std::vector<platform::WatchedSubfolder> watchSubfolders(platform::WatchId folder,
                                                            const std::function<bool(std::string_view)>& wanted) override {
        std::this_thread::sleep_for(150ms);
        return watch_->watchSubfolders(folder, wanted);
    }
    platform::FolderChanges wait(std::optional<std::chrono::milliseconds> timeout) override {
        if (!ending_) ending_ = std::chrono::steady_clock::now() + 5s;
        if (done_() || std::chrono::steady_clock::now() > *ending_) return rootGone();
        return watch_->wait(timeout ? std::min(*timeout, std::chrono::milliseconds(50ms)) : 50ms);
    }

private:
    std::function<bool()> done_;
    std::optional<std::chrono::steady_clock::time_point> ending_;
};

struct CopiedInRow {
    const char* shows;
    const char* command;
    const char* listed;    // whose tracks are listed
    const char* copied;    // then this track
    const char* playlist;  // that must come to name "late"
};

TEST(WatchesSetUpBesideTheFirstRun, WhatIsCopiedInRightAfterAFolderWasListedIsNotLost) {
    for (const CopiedInRow row : {
             CopiedInRow{"a track into the album listed, List All", "list-all", "Music/Rock/Live", "Music/Rock/Live/late.mp3",
                         "Music/Rock/Live/Live.m3u"},
             CopiedInRow{"an album into the artist walked, List All", "list-all", "Music/Rock/Studio",
                         "Music/Rock/late/1.mp3", "Music/Rock/Rock.m3u"},
             CopiedInRow{"a track into the subfolder listed, List One", "list-one", "Music/Rock", "Music/Rock/late.mp3",
                         "Music/Rock/Rock.m3u"}}) {
        SCOPED_TRACE(row.shows);
        TempTree tree;
        for (const char* track : {"Music/Jazz/Blue/1.mp3", "Music/Rock/Live/1.mp3", "Music/Rock/Studio/1.mp3", "Music/Rock/0.mp3"})
            tree.file(track, "x");
        std::string listed = std::string("M:\\") + row.listed;
        std::replace(listed.begin(), listed.end(), '/', '\\');
        const std::filesystem::path track = tree.path(row.copied);
        const auto listsLate = [&] {
            std::ifstream in(tree.path(row.playlist), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return text.find("late") != std::string::npos;
        };
        std::FILE* output = std::tmpfile();
        std::FILE* errors = std::tmpfile();
        const ProgramStreams streams{output, errors, false};
        const int code = runCommandLine(
            std::vector<std::string_view>{row.command, "--watch", "--settle", "0.2", "M:\\Music"},
            [&]() -> form::StartingSystem {
                return form::StartingSystem(
                    std::make_unique<CopiedInAfterListing>(testing::fileSystemOnTree(tree), listed, track));
            },
            streams, [&] { return std::make_unique<SlowToWatch>(platform::createFolderWatch(), listsLate); });
        std::fclose(output);
        std::fclose(errors);
        EXPECT_EQ(code, 1) << "ended as the folder given going away ends it";
        EXPECT_TRUE(std::filesystem::exists(track));
        EXPECT_TRUE(listsLate()) << "what was copied in after the folder was listed never reached its playlist";
    }
}

// When the change was made, and when the walk first listed a folder's tracks after it.
struct ChangeAndRound {
    std::optional<std::chrono::steady_clock::time_point> changedAt;
    std::optional<std::chrono::steady_clock::time_point> roundAt;
};

class ListingClock : public platform::ForwardingFileSystem {
public:
    ListingClock(std::unique_ptr<platform::FileSystem> files, ChangeAndRound& times)
        : ForwardingFileSystem(std::move(files)), times_(times) {}
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wanted,
                      const platform::EntryVisitor& visit) override {
        if (times_.changedAt && !times_.roundAt && pattern == "*.mp3") times_.roundAt = std::chrono::steady_clock::now();
        ForwardingFileSystem::forEachEntry(folder, pattern, wanted, visit);
    }

private:
    ChangeAndRound& times_;
};

// inotify, idle for a while with nothing to wait for; at the end of that wait a track comes.
// Once a round has run after it, the watch ends as if the folder given had gone.
class TrackAfterIdling : public FolderWatchWrapper {
public:
    TrackAfterIdling(std::unique_ptr<platform::FolderWatch> watch, ChangeAndRound& times, std::filesystem::path track)
        : FolderWatchWrapper(std::move(watch)), times_(times), track_(std::move(track)) {}
    platform::FolderChanges wait(std::optional<std::chrono::milliseconds> timeout) override {
        if (times_.roundAt || ++waits_ > 200) return rootGone();
        if (!timeout && !times_.changedAt) {
            std::this_thread::sleep_for(1s);
            std::ofstream(track_).put('x');
            times_.changedAt = std::chrono::steady_clock::now();
        }
        return watch_->wait(timeout ? std::min(*timeout, std::chrono::milliseconds(3000)) : 3000ms);
    }

private:
    ChangeAndRound& times_;
    std::filesystem::path track_;
    int waits_ = 0;
};

TEST(WatchingCommandLine, TheSettleTimeCountsFromTheChangeNotFromALongIdleWaitBeforeIt) {
    TempTree tree;
    tree.file("Music/Rock/Live/1.mp3", "x");
    ChangeAndRound times;
    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    const ProgramStreams streams{output, errors, false};
    const int code = runCommandLine(
        std::vector<std::string_view>{"list-all", "--watch", "--settle", "0.5", "M:\\Music"},
        [&]() -> form::StartingSystem {
            return form::StartingSystem(std::make_unique<ListingClock>(testing::fileSystemOnTree(tree), times));
        },
        streams,
        [&] { return std::make_unique<TrackAfterIdling>(platform::createFolderWatch(), times, tree.path("Music/Rock/Live/2.mp3")); });
    std::fclose(output);
    std::fclose(errors);
    EXPECT_EQ(code, 1);
    ASSERT_TRUE(times.changedAt && times.roundAt) << "no round followed the track";
    EXPECT_GE(*times.roundAt - *times.changedAt, 500ms) << "the round began before the library had been quiet for the settle time";
    EXPECT_NE(tree.read("Music/Rock/Live/Live.m3u").find("2.mp3"), std::string::npos);
}

}  // namespace
}  // namespace dorvane::cli

#include "app/cli/WatchCommand.h"

#include "app/cli/WatchRounds.h"
#include "base/AsciiText.h"
#include "platform/BesideThread.h"
#include "platform/Errors.h"
#include "platform/StopSignals.h"
#include "playlist/PlaylistNaming.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <set>
#include <string>

namespace dorvane::cli {
namespace {

using Clock = WatchRounds::Clock;

constexpr std::string_view DefaultMask = "*.mp3";
constexpr auto DrainEvery = std::chrono::milliseconds(20);

std::vector<std::string> masksOf(std::string_view mask) {
    std::vector<std::string> masks;
    for (const std::string_view piece : ascii::split(mask.empty() ? DefaultMask : mask, ';'))
        if (!piece.empty()) masks.emplace_back(piece);
    return masks;
}

// 2026-12-17 19:03:04 UTC: the clock a reader of the log compares with the journal's.
std::string timeText() {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(now - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld UTC", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}

std::string joined(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// What the first run's listings wait for while the watches are set up on a thread beside it:
// a subfolder of the folder given is watched once the folder given has been looked into, a
// folder below that once its own parent has. The two threads share nothing else.
class WatchesInPlace {
public:
    // Before the first run lists the folder at these names below the folder given.
    void waitBeforeListing(const std::vector<std::string_view>& names) {
        if (names.empty() || names.size() > 2) return;  // the folder given is watched first of all
        std::unique_lock<std::mutex> lock(mutex_);
        const auto watched = [&] {
            return done_ || (rootLookedInto_ && (names.size() == 1 || stillToLookInto_.count(names[0]) == 0));
        };
        if (watched()) return;
        // That folder's parent is looked into next, before the walk's turn comes to others.
        if (names.size() == 2) wanted_ = std::string(names[0]);
        changed_.wait(lock, watched);
    }
    // The subfolder of the folder given that a listing waits for, if any.
    std::string wanted() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return wanted_;
    }
    void lookedInto(const WatchRounds::FolderLookedInto& folder) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (folder.depth == 0) rootLookedInto_ = true;
            else stillToLookInto_.erase(folder.name);
            stillToLookInto_.insert(folder.stillToLookInto.begin(), folder.stillToLookInto.end());
            if (wanted_ == folder.name) wanted_.clear();
        }
        changed_.notify_all();
    }
    void allWatched() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        finished_ = true;
        changed_.notify_all();
    }
    bool finished() const { return finished_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool rootLookedInto_ = false;
    bool done_ = false;
    std::set<std::string, std::less<>> stillToLookInto_;
    std::string wanted_;
    std::atomic<bool> finished_ = false;
};

class WatchSession {
public:
    WatchSession(form::Tdorvf& form, WatchFirstFileSystem& fileSystem, WatchingView& view,
                 const CommandLineOptions& options, const ProgramStreams& streams, platform::FolderWatch& watch,
                 const std::function<int()>& finishRun)
        : form_(form),
          fileSystem_(fileSystem),
          view_(view),
          options_(options),
          streams_(streams),
          watch_(watch),
          finishRun_(finishRun),
          top_(form.drlb.folder()),
          rounds_(watch, options.command == Command::ListAll ? WatchedCommand::ListAll : WatchedCommand::ListOne,
                  fileSystem.hostPathOfFolder(top_), playlist::LastDirName(top_), masksOf(form.fllb.mask()),
                  WatchTimes{options.settle, options.poll}) {}

    int run() {
        try {
            rounds_.startWatching(Clock::now());
        } catch (const Exception& error) {
            view_.showErrorBoxFor(error.message(), error);
            return 1;
        }
        // Often enough that the queue never fills with the round's own saves, seldom enough
        // that a walk over many folders pays no system call per folder for it. While the
        // watches are set up, the thread that sets them up reads the notices.
        view_.setEventPass([this] {
            if (settingUp_ && inPlace_.finished()) joinWatches();
            if (!settingUp_) drainIfDue();
        });
        startWatchesBeside();
        // The command as it runs without --watch, and then what it found meanwhile.
        if (const int result = runWhole(false); result > 1) return result;
        platform::notifyServiceManager("READY=1\nSTATUS=Watching " + top_);
        for (;;) {
            platform::noteFolderReached("");
            const std::optional<Clock::time_point> wake = rounds_.wakeAt();
            std::optional<std::chrono::milliseconds> timeout;
            if (wake) timeout = std::max(std::chrono::milliseconds(0),
                                         std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now()));
            // The time the notices came, not when the wait began: the settle counts from them.
            const platform::FolderChanges changes = watch_.wait(timeout);
            rounds_.take(changes, Clock::now(), false);
            if (rounds_.rootGone()) {
                message(top_ + " went away; the watch ends");
                return 1;
            }
            const std::optional<WatchRound> round = rounds_.dueRound(Clock::now());
            if (!round) continue;
            const int result = round->whole ? runWhole(true) : runParts(round->subfolders);
            if (result > 1) return result;
            ++roundsRun_;
            platform::notifyServiceManager("STATUS=Watching " + top_ + "; rounds: " + std::to_string(roundsRun_) +
                                           ", last at " + timeText());
        }
    }

private:
    void drainIfDue() {
        const Clock::time_point now = Clock::now();
        if (now - lastDrain_ < DrainEvery) return;
        lastDrain_ = now;
        rounds_.take(watch_.wait(std::chrono::milliseconds(0)), now, true);
    }

    // The 10,000 watches of a large library take about as long as a tenth of the first run:
    // they are set up beside it, each folder's before the run lists it.
    void startWatchesBeside() {
        settingUp_ = true;
        fileSystem_.setBeforeListing([this](std::string_view folder) { inPlace_.waitBeforeListing(namesBelowTop(folder)); });
        if (watchesBeside_.start([this] { watchFolders(); })) return;
        fileSystem_.setBeforeListing({});
        settingUp_ = false;
        while (rounds_.watchNextFolder(Clock::now())) {
        }
    }

    // On the thread beside the first run: the watches, and the notices they bring meanwhile.
    void watchFolders() {
        try {
            while (const std::optional<WatchRounds::FolderLookedInto> looked =
                       rounds_.watchNextFolder(Clock::now(), inPlace_.wanted())) {
                drainIfDue();
                inPlace_.lookedInto(*looked);
            }
        } catch (...) {
            watchError_ = std::current_exception();
        }
        inPlace_.allWatched();
    }

    void joinWatches() {
        watchesBeside_.join();
        fileSystem_.setBeforeListing({});
        settingUp_ = false;
    }

    // After the first run: every watch is in place, and said.
    void watchesInPlace() {
        if (watchingSaid_) return;
        if (settingUp_) joinWatches();
        if (watchError_) std::rethrow_exception(watchError_);
        watchingSaid();
    }

    void watchingSaid() {
        watchingSaid_ = true;
        const std::size_t below = rounds_.watchedFolders() - 1;
        message("watching " + top_ + " and the " + std::to_string(below) + (below == 1 ? " folder" : " folders") +
                " below it that the command reads; a round follows " + settleText() + " after the last change");
    }

    // The names of a folder below the folder given; none for the folder given or one elsewhere.
    std::vector<std::string_view> namesBelowTop(std::string_view folder) const {
        const std::string_view top = top_.back() == '\\' ? std::string_view(top_).substr(0, top_.size() - 1) : top_;
        if (folder.size() <= top.size() + 1 || folder[top.size()] != '\\' || !ascii::startsWithIgnoringCase(folder, top))
            return {};
        return ascii::split(folder.substr(top.size() + 1), '\\');
    }

    std::string settleText() const {
        const auto ms = options_.settle.count();
        return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    }

    void message(const std::string& text) {
        const std::string line = std::string(streams_.programName) + ": " + text + "\n";
        std::fwrite(line.data(), 1, line.size(), streams_.errors);
        std::fflush(streams_.errors);
    }

    // The line before each part's run log: when, and which folder.
    bool header(const std::string& folder) {
        const std::string line = "== " + timeText() + " " + folder + "\n";
        return std::fwrite(line.data(), 1, line.size(), streams_.output) == line.size() &&
               std::fflush(streams_.output) == 0;
    }

    // The folder open in the tree, or false after its error was shown: a walk never runs on
    // the folder the tree was left on.
    bool opened(const std::string& folder) {
        form_.openFolder(folder);
        return ascii::equalIgnoringCase(form_.drlb.folder(), folder);
    }

    void clickCommand() {
        if (options_.command == Command::ListOne)
            form_.lstcbClick();
        else
            form_.lstallClick();
    }

    // After a round: the form goes back to the folder given, which stays while the watch
    // lasts (the subfolder a walk ended in may go before the next round); what the round wrote
    // is read as its own, and the lines it owes said.
    int endRound() {
        form_.openFolder(top_);
        // Where notices come a moment after the change (Windows), those of the last saves are
        // read as ours until a wait that long brings none, the first wait included, as they
        // may not have come yet. A wait cut short brought notices, also where none was for a
        // folder watched. A copy going on meanwhile keeps them coming: ten waits at most.
        const auto lag = watch_.noticeLag();
        for (int waits = 0; waits < 10; ++waits) {
            const Clock::time_point asked = Clock::now();
            const platform::FolderChanges late = watch_.wait(lag);
            const Clock::time_point now = Clock::now();
            rounds_.take(late, now, true);
            const bool none = late.changes.empty() && late.ended.empty() && !late.overflowed;
            if (lag.count() == 0 || (none && now - asked >= lag)) break;
        }
        view_.finishProgress();
        const int result = finishRun_();
        for (const std::string& note : rounds_.takeNotes()) message(note);
        return result;
    }

    int runWhole(bool withHeader) {
        if (withHeader && !header(top_)) return finishRun_();
        // The tree stays on the folder given between rounds, where opening it again reads
        // nothing: its lists are read again, or the command would walk the subfolders it had.
        if (opened(top_) && (!withHeader || form_.rereadFolder())) clickCommand();
        watchesInPlace();
        return endRound();
    }

    int runParts(const std::vector<std::string>& subfolders) {
        for (const std::string& name : subfolders) {
            // A subfolder removed since its change has no playlists left to keep.
            if (!rounds_.watchesSubfolder(name)) continue;
            const std::string folder = joined(top_, name);
            if (!header(folder)) return finishRun_();
            if (opened(folder)) form_.lstcbClick();
        }
        return endRound();
    }

    form::Tdorvf& form_;
    WatchFirstFileSystem& fileSystem_;
    WatchingView& view_;
    const CommandLineOptions& options_;
    const ProgramStreams& streams_;
    platform::FolderWatch& watch_;
    const std::function<int()>& finishRun_;
    std::string top_;
    WatchRounds rounds_;
    int roundsRun_ = 0;
    Clock::time_point lastDrain_{};
    // While the thread beside the first run sets up the watches, it alone uses rounds_.
    bool settingUp_ = false;
    bool watchingSaid_ = false;
    WatchesInPlace inPlace_;
    std::exception_ptr watchError_;
    platform::BesideThread watchesBeside_;  // last, so it ends before what it uses
};

}  // namespace

int watchCommand(form::Tdorvf& form, WatchFirstFileSystem& fileSystem, WatchingView& view,
                 const CommandLineOptions& options, const ProgramStreams& streams, platform::FolderWatch& watch,
                 const std::function<int()>& finishRun) {
    WatchSession session(form, fileSystem, view, options, streams, watch, finishRun);
    return session.run();
}

}  // namespace dorvane::cli

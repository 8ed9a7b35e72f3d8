// SPDX-License-Identifier: MIT
// dorvane-cli --watch as a service runs it: told ready and told of each round over the
// service manager's socket, kept in step with a library that a seeded random sequence of
// changes works on, and stopped by signals.
#include "tests/support/TempTree.h"
#include "tests/support/posix/SecondUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The test's own environment; WatchingProgram copies it for the child after dropping every
// DORVANE_ entry and any NOTIFY_SOCKET entry.
extern char** environ;

namespace dorvane::cli {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;
using namespace std::chrono_literals;

// The service manager's end of NOTIFY_SOCKET.
class NotifySocket {
public:
    // Opens a Unix datagram socket and binds it at the path given; bound_ is the only record of
    // whether both steps worked, and the test asserts it before starting the program.
    explicit NotifySocket(const fs::path& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // snprintf cuts a path longer than sun_path to fit and always ends it with a NUL.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotifySocket() { ::close(fd_); }
    bool bound() const { return bound_; }
    const fs::path& path() const { return path_; }

    // The next message within the time, "" when none came.
    std::string next(std::chrono::milliseconds within) {
        // Returns "" both when poll times out and when it fails, so callers cannot tell silence
        // from an error.
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(within.count())) <= 0) return {};
        char text[4096];
        // One recv takes one whole datagram; a message longer than 4096 bytes loses its excess
        // bytes.
        const ssize_t got = ::recv(fd_, text, sizeof text, 0);
        return got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
    }
    // Waits for a message holding the text.
    bool waitFor(std::string_view text, std::chrono::milliseconds within) {
        // Every message read before the one holding the text is consumed and dropped. For example,
        // waiting for "READY=1" discards a "STATUS=" message that comes first.
        const auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            // The time left is worked out again on each pass, so the whole wait never runs much
            // past `within` however many unmatching messages arrive.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (next(left).find(text) != std::string::npos) return true;
        }
        return false;
    }

private:
    fs::path path_;
    int fd_ = -1;
    bool bound_ = false;
};

// dorvane-cli with the library as drive M:, its output and errors in files.
class WatchingProgram {
public:
    // The child runs DORVANE_CLI_PROGRAM with the arguments after it, the test's environment minus
    // its DORVANE_ and NOTIFY_SOCKET entries, and only the drive mapping and socket set here, so
    // the shell running the tests cannot change what is tested.
    WatchingProgram(const std::vector<std::string>& arguments, const fs::path& library, const fs::path& logs,
                    const NotifySocket* notify) {
        std::vector<std::string> words{DORVANE_CLI_PROGRAM};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            if (!text.starts_with("DORVANE_") && !text.starts_with("NOTIFY_SOCKET=")) variables.push_back(text);
        }
        // Maps drive M: to the library folder, which is why the arguments name paths such as M:\.
        variables.push_back("DORVANE_DRIVES=M=" + library.string());
        // Without a socket the program is given no NOTIFY_SOCKET at all, as runOnce needs.
        if (notify) variables.push_back("NOTIFY_SOCKET=" + notify->path().string());
        output_ = logs / "output.txt";
        errors_ = logs / "errors.txt";
        // O_TRUNC gives each start empty logs, so reusing a log folder shows only the latest run.
        // O_CLOEXEC closes these descriptors at exec, while the copies that dup2 puts on 1 and 2
        // stay open.
        const int out = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::vector<char*> argv;
        // argv and envp point into the strings of words and variables, which must not change until
        // posix_spawn has returned.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
        // posix_spawn takes the path as given with no PATH search; on failure pid_ is -1, so
        // started() is false and the destructor does nothing.
        if (posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out);
        ::close(err);
    }
    // A program still running is killed and reaped, so a failed assertion leaves no process
    // behind. After wait() pid_ is -1 and this step is skipped.
    ~WatchingProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }

    bool started() const { return pid_ > 0; }
    void signal(int number) const { ::kill(pid_, number); }
    // The exit code, or 1000 plus the signal that ended it.
    int wait() {
        int status = 0;
        // waitpid is retried when a signal interrupts it.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        // A child killed by SIGKILL (9) gives 1009, while one that catches SIGTERM and exits with
        // 143 gives 143. That lets the tests tell a clean exit from a death by signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    // The file is read as it stands, so output can be polled while the program is still writing.
    std::string output() const { return text(output_); }
    std::string errors() const { return text(errors_); }

    static std::string text(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    pid_t pid_ = -1;
    fs::path output_;
    fs::path errors_;
};

// Runs the command to its end without a notify socket and returns its exit code.
int runOnce(const std::vector<std::string>& arguments, const fs::path& library, const fs::path& logs) {
    WatchingProgram run(arguments, library, logs, nullptr);
    return run.wait();
}

// Every file, folder and link below the folder, with its bytes or its target.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    // Keys are paths relative to the folder, kept sorted by the map, so two trees can be compared
    // entry by entry.
    std::map<std::string, std::string> contents;
    // With the default options a linked folder is listed as a link and not entered, so nothing
    // behind it is compared.
    for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string relative = fs::relative(entry->path(), folder).string();
        if (entry->is_symlink()) contents[relative] = "link to " + fs::read_symlink(entry->path()).string();
        else if (entry->is_directory()) contents[relative] = "folder";
        else contents[relative] = WatchingProgram::text(entry->path());
    }
    return contents;
}

// Returns "" exactly when both maps have the same paths with the same contents. A playlist present
// only in the watched tree gives the line "  only where watched: " and its path.
std::string differences(const std::map<std::string, std::string>& watched, const std::map<std::string, std::string>& rerun) {
    std::string text;
    for (const auto& [path, bytes] : watched) {
        const auto other = rerun.find(path);
        if (other == rerun.end()) text += "  only where watched: " + path + "\n";
        else if (other->second != bytes) text += "  differs: " + path + "\n";
    }
    for (const auto& [path, bytes] : rerun)
        if (watched.count(path) == 0) text += "  only after the re-run: " + path + "\n";
    return text;
}

// The changes music arrives and leaves with, picked at random from a seed.
class LibraryChanges {
public:
    // The seed drives every pick. A seed repeats a sequence only while the folders and tracks the
    // picks are made from come out the same.
    LibraryChanges(const fs::path& library, const fs::path& outside, unsigned seed, const testing::SecondUser* other)
        : library_(library), outside_(outside), random_(seed), other_(other) {}

    // Whether the last change was one system call in the library, so that no round can have
    // begun in its middle (a machine under load may pause between the calls of rm -r).
    bool lastWasOneCall = true;
    // Whether the playlists the command writes change: removing a whole artist leaves nothing
    // of List All's to write again.
    bool roundExpected = true;

    // One change that the playlists must follow, and what it was.
    std::string relevant() {
        // Both flags are reset here so that they describe only the change this call makes.
        lastWasOneCall = true;
        roundExpected = true;
        // A case that cannot be made breaks out of the switch and a new pick is made. The loop
        // ends once a case returns, and adding an artist (case 8) can always be made.
        for (;;) {
            const std::vector<fs::path> artists = folders(library_);
            const std::vector<fs::path> albums = albumsOf(artists);
            // Picks 0 to 11; cases 0 and 1 both add a track, so adding a track is twice as likely
            // as any other change.
            switch (pick(12)) {
                case 0: case 1: {
                    if (albums.empty()) break;
                    // serial_ grows over the whole run, so a new track never takes an existing
                    // name.
                    const fs::path track = any(albums) / ("Track " + std::to_string(serial_++) + ".mp3");
                    std::ofstream(track).put('x');
                    return "track added: " + name(track);
                }
                case 2: {
                    const std::vector<fs::path> tracks = tracksOf(albums);
                    if (tracks.empty()) break;
                    const fs::path track = any(tracks);
                    fs::remove(track);
                    return "track removed: " + name(track);
                }
                case 3: {
                    const std::vector<fs::path> tracks = tracksOf(albums);
                    if (tracks.empty()) break;
                    const fs::path track = any(tracks);
                    const fs::path renamed = track.parent_path() / ("Renamed " + std::to_string(serial_++) + ".mp3");
                    fs::rename(track, renamed);
                    return "track renamed: " + name(track) + " -> " + renamed.filename().string();
                }
                case 4: {
                    if (artists.empty()) break;
                    const fs::path album = any(artists) / ("Album " + std::to_string(serial_++));
                    // Builds an album of 1 to 4 tracks beside the library and renames it in with
                    // one call.
                    moveIn(album, [&](const fs::path& made) { makeAlbum(made, 1 + pick(4)); });
                    return "album added: " + name(album);
                }
                case 5: {
                    if (albums.empty()) break;
                    const fs::path album = any(albums);
                    // Removing a folder's contents takes many calls, so a round may start partway
                    // through.
                    removeAll(album);
                    lastWasOneCall = false;
                    return "album removed: " + name(album);
                }
                case 6: {
                    // A move needs two albums and two artists. The artist picked can still be the
                    // album's own, and then `to` is the album itself.
                    if (albums.size() < 2 || artists.size() < 2) break;
                    const fs::path album = any(albums);
                    const fs::path to = any(artists) / album.filename();
                    // This catches both a name already taken and the case where the album would be
                    // moved onto itself; either way another change is picked.
                    if (fs::exists(to)) break;
                    fs::rename(album, to);
                    return "album moved: " + name(album) + " -> " + name(to);
                }
                case 7: {
                    if (albums.empty()) break;
                    const fs::path album = any(albums);
                    const fs::path renamed = album.parent_path() / ("Album " + std::to_string(serial_++));
                    fs::rename(album, renamed);
                    return "album renamed: " + name(album) + " -> " + renamed.filename().string();
                }
                case 8: {
                    const fs::path artist = library_ / ("Artist " + std::to_string(serial_++));
                    moveIn(artist, [&](const fs::path& made) {
                        fs::create_directory(made);
                        // A new artist has 1 to 3 albums of 2 tracks each.
                        for (int i = 0, n = 1 + pick(3); i < n; ++i) makeAlbum(made / ("Album " + std::to_string(serial_++)), 2);
                    });
                    return "artist added: " + name(artist);
                }
                case 9: {
                    // At least two artists are needed, so removing one always leaves the library
                    // another.
                    if (artists.size() < 2) break;
                    const fs::path artist = any(artists);
                    if (pick(2) == 0) {
                        removeAll(artist);
                        lastWasOneCall = false;
                        roundExpected = false;
                        return "artist removed: " + name(artist);
                    }
                    const fs::path renamed = library_ / ("Artist " + std::to_string(serial_++));
                    fs::rename(artist, renamed);
                    return "artist renamed: " + name(artist) + " -> " + renamed.filename().string();
                }
                case 10: {
                    std::vector<fs::path> playlists;
                    // A playlist is a file named after its own folder with ".m3u", such as
                    // Alpha/One/One.m3u; links are skipped.
                    for (const auto& entry : fs::recursive_directory_iterator(library_))
                        if (!entry.is_symlink() && entry.path().filename() == entry.path().parent_path().filename().string() + ".m3u")
                            playlists.push_back(entry.path());
                    if (playlists.empty()) break;
                    const fs::path playlist = any(playlists);
                    fs::remove(playlist);
                    return "playlist a user deleted: " + name(playlist);
                }
                case 11: {
                    // Another user's link where a folder was: the walks do not follow it, and
                    // nothing is written into the folder it leads to.
                    if (other_ == nullptr || albums.empty()) break;
                    const fs::path album = any(albums);
                    const fs::path made = outside_.parent_path() / "link being made";
                    fs::create_directory_symlink(outside_, made);
                    // lchown gives the link itself, not its target, to the second user. Only when
                    // that works is the album replaced.
                    if (::lchown(made.c_str(), other_->uid(), other_->gid()) != 0) break;
                    removeAll(album);
                    // The link, made outside the library, takes the album's name with one rename.
                    fs::rename(made, album);
                    lastWasOneCall = false;
                    return "a folder replaced by another user's link: " + name(album);
                }
            }
        }
    }

    // A change the playlists do not show; none when it cannot be made.
    std::string unseen() {
        // Each of the three changes is a file or folder that isn't a visible .mp3 in a visible
        // album; with no album nothing is made and "" is returned.
        const std::vector<fs::path> albums = albumsOf(folders(library_));
        if (albums.empty()) return {};
        switch (pick(3)) {
            case 0: {
                const fs::path cover = any(albums) / ("cover " + std::to_string(serial_++) + ".jpg");
                std::ofstream(cover).put('x');
                return "a file outside the mask: " + name(cover);
            }
            case 1: {
                const fs::path hidden = any(albums) / (".hidden " + std::to_string(serial_++) + ".mp3");
                std::ofstream(hidden).put('x');
                return "a hidden file: " + name(hidden);
            }
            default: {
                // The name never changes, so a second pick writes into the same hidden folder;
                // create_directories accepts a folder that is already there.
                const fs::path hidden = any(albums) / ".Hidden Album";
                fs::create_directories(hidden);
                std::ofstream(hidden / "in a hidden folder.mp3").put('x');
                return "a hidden folder: " + name(hidden);
            }
        }
    }

    // Tracks are named "01 Song.mp3", "02 Song.mp3" and so on; the tests also use this to build
    // the starting library.
    static void makeAlbum(const fs::path& album, int tracks) {
        fs::create_directories(album);
        for (int i = 1; i <= tracks; ++i) std::ofstream(album / ("0" + std::to_string(i) + " Song.mp3")).put('x');
    }

private:
    // Made beside the library and moved in at once, as a finished copy arrives: the round that
    // follows sees all of it.
    template <typename Make>
    void moveIn(const fs::path& to, Make&& make) {
        // Staging sits in the temporary tree's root, outside the library, so the watcher sees
        // nothing until the rename. Anything left by an earlier change is cleared first.
        const fs::path staging = outside_.parent_path() / "staging";
        fs::remove_all(staging);
        make(staging);
        fs::rename(staging, to);
    }

    // rm -r, which a round writing into the folder meanwhile makes try again.
    static void removeAll(const fs::path& folder) {
        // A removal that reports an error is tried up to 50 times. The last call throws if it
        // still fails, which fails the test.
        for (int tries = 0; tries < 50; ++tries) {
            std::error_code error;
            fs::remove_all(folder, error);
            if (!error) return;
        }
        fs::remove_all(folder);
    }

    // Uniform from 0 to count − 1; count must be at least 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    template <typename List>
    const fs::path& any(const List& list) { return list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))]; }
    std::string name(const fs::path& path) const { return path.lexically_relative(library_).string(); }

    // Linked folders are left out, and sorting makes the picks independent of the order the
    // directory is read in.
    static std::vector<fs::path> folders(const fs::path& in) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(in))
            if (entry.is_directory() && !entry.is_symlink()) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    static std::vector<fs::path> albumsOf(const std::vector<fs::path>& artists) {
        std::vector<fs::path> albums;
        for (const fs::path& artist : artists)
            for (const fs::path& album : folders(artist)) albums.push_back(album);
        return albums;
    }
    // Only direct children of albums count, and dot-named files are skipped, so the hidden tracks
    // unseen() makes are never removed or renamed.
    static std::vector<fs::path> tracksOf(const std::vector<fs::path>& albums) {
        std::vector<fs::path> tracks;
        for (const fs::path& album : albums)
            for (const auto& entry : fs::directory_iterator(album))
                if (entry.path().extension() == ".mp3" && entry.path().filename().string()[0] != '.')
                    tracks.push_back(entry.path());
        std::sort(tracks.begin(), tracks.end());
        return tracks;
    }

    fs::path library_;
    fs::path outside_;
    std::mt19937 random_;
    const testing::SecondUser* other_;
    int serial_ = 0;
};

// DORVANE_WATCH_SEED is read as a decimal number; without it a fresh random seed is used.
unsigned seedToUse() {
    if (const char* given = std::getenv("DORVANE_WATCH_SEED")) return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device()();
}

// How long a round's STATUS= message may take to arrive after a change.
constexpr std::chrono::milliseconds RoundWait = 4s;

TEST(WatchingCommandLine, AfterEverySettleARerunChangesNothing) {
    const unsigned seed = seedToUse();
    // The seed is printed before anything can fail, so a failing run can be repeated.
    std::cout << "seed " << seed << " (DORVANE_WATCH_SEED=" << seed << " repeats this sequence)" << std::endl;
    RecordProperty("seed", static_cast<int>(seed));
    // The link change (case 11) is made only when a second user exists.
    testing::SecondUser other;
    TempTree tree;
    const fs::path library = tree.path("Music");
    // Three artists holding four albums of three tracks each.
    for (const char* album : {"Music/Alpha/One", "Music/Alpha/Two", "Music/Beta/Three", "Music/Gamma/Four"})
        LibraryChanges::makeAlbum(tree.path(album), 3);
    // Outside holds exactly one file. It is what the links lead to, and the check after each step
    // counts it.
    tree.file("Outside/Elsewhere.mp3");
    tree.folder("logs");
    tree.folder("copy logs");
    NotifySocket notify(tree.path("notify"));
    ASSERT_TRUE(notify.bound());
    WatchingProgram watcher({"list-all", "--watch", "--settle", "0.3", "M:\\"}, library, tree.path("logs"), &notify);
    ASSERT_TRUE(watcher.started());
    // The watcher sends READY=1 once it is ready; up to 30 seconds are allowed.
    ASSERT_TRUE(notify.waitFor("READY=1", 30s)) << watcher.errors();

    LibraryChanges changes(library, tree.path("Outside"), seed, other.exists() ? &other : nullptr);
    const fs::path copy = tree.path("copy");
    // Sixteen changes; steps 2, 5, 8, 11 and 14 also make a change no playlist shows.
    for (int step = 0; step < 16; ++step) {
        std::string done = changes.relevant();
        if (step % 3 == 2) {
            const std::string unseen = changes.unseen();
            if (!unseen.empty()) done += "; " + unseen;
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + done + " (seed " + std::to_string(seed) + ")");
        // Skipped after removing a whole artist, since no playlist changes and no round need come.
        if (changes.roundExpected) {
            ASSERT_TRUE(notify.waitFor("STATUS=", RoundWait)) << "no round came\n" << watcher.errors();
        }
        // After a change made with one call, a second message within 800 ms would mean a round set
        // off by the watcher's own playlists. After a change made with many calls, several rounds
        // are allowed, so messages are drained until 800 ms pass quietly.
        if (changes.lastWasOneCall && changes.roundExpected) {
            // Whatever else the round's own playlists might have started would come now.
            EXPECT_EQ(notify.next(800ms), "") << "a round followed the watcher's own playlists\n"
                                              << watcher.output() << watcher.errors();
        } else {
            while (!notify.next(800ms).empty()) {
            }
        }

        fs::remove_all(copy);
        // cp -a keeps links as links, so the re-run meets the same tree the watcher sees.
        ASSERT_EQ(std::system(("cp -a '" + library.string() + "' '" + copy.string() + "'").c_str()), 0);
        // The same command run once on the copy must succeed; any file it then writes or removes
        // counts as a difference.
        ASSERT_EQ(runOnce({"list-all", "M:\\"}, copy, tree.path("copy logs")), 0);
        const std::string different = differences(contentsOf(library), contentsOf(copy));
        EXPECT_EQ(different, "") << "the same command on a copy of the settled library changed:\n"
                                 << different << "watcher's log:\n" << watcher.output() << watcher.errors();
        // One entry means only Elsewhere.mp3: no link led a round to write outside the library.
        EXPECT_EQ(contentsOf(tree.path("Outside")).size(), 1u) << "nothing is written through another user's link";
        // Stops at the first failing step so that later steps do not repeat the same failure.
        if (HasFailure()) break;
    }

    // What no playlist shows starts no round.
    std::string unseen;
    // Three more unseen changes, then a full second with no message from the watcher.
    for (int i = 0; i < 3; ++i) unseen += changes.unseen() + "; ";
    EXPECT_EQ(notify.next(1s), "") << unseen;
    watcher.signal(SIGTERM);
    // The program catches SIGTERM and exits with 128 + 15 = 143; being killed by it would give
    // 1015 here.
    EXPECT_EQ(watcher.wait(), 128 + SIGTERM);
    EXPECT_NE(watcher.output().find("== "), std::string::npos) << "each round's log follows a line saying when and where";
}

// A library whose one artist takes a while to walk, so a signal lands in the middle of a round.
struct StopRow {
    const char* name;
    int signal;
    bool midRound;
};

// One artist with 600 albums of 2 tracks each, so that walking it takes long enough for a signal
// to land mid-round.
TEST(WatchingCommandLine, AStopSignalEndsItCleanlyIdleOrMidRound) {
    constexpr int Albums = 600;
    for (const StopRow& row : {StopRow{"SIGTERM idle", SIGTERM, false}, StopRow{"SIGINT mid-round", SIGINT, true},
                               StopRow{"SIGHUP mid-round", SIGHUP, true}, StopRow{"SIGTERM mid-round", SIGTERM, true}}) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        for (int album = 0; album < Albums; ++album)
            LibraryChanges::makeAlbum(tree.path("Music/Big/Album " + std::to_string(album)), 2);
        tree.folder("logs");
        NotifySocket notify(tree.path("notify"));
        WatchingProgram watcher({"list-all", "--watch", "--settle", "0", "M:\\"}, tree.path("Music"), tree.path("logs"),
                                &notify);
        // Up to 60 seconds, since the first run has 600 albums to go through.
        ASSERT_TRUE(notify.waitFor("READY=1", 60s)) << watcher.errors();
        if (row.midRound) {
            // Every album's playlist changes, so the round writes as it goes.
            for (int album = 0; album < Albums; ++album)
                fs::remove(tree.path("Music/Big/Album " + std::to_string(album) + "/Album " + std::to_string(album) + ".m3u"));
            // The "== " line starts a round's log, so its appearance means the round has begun;
            // the wait gives up after 20 seconds.
            const auto end = std::chrono::steady_clock::now() + 20s;
            while (watcher.output().find("== ") == std::string::npos && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(5ms);
        }
        watcher.signal(row.signal);
        // For example, SIGINT (2) must give 130 and SIGHUP (1) 129.
        EXPECT_EQ(watcher.wait(), 128 + row.signal);
        EXPECT_NE(watcher.errors().find("stopped by signal " + std::to_string(row.signal)), std::string::npos)
            << watcher.errors();
        if (row.midRound) {
            // Fewer than 600 playlists back means the signal came before the round had rewritten
            // them all.
            int written = 0;
            for (int album = 0; album < Albums; ++album)
                written += fs::exists(tree.path("Music/Big/Album " + std::to_string(album) + "/Album " + std::to_string(album) + ".m3u"));
            EXPECT_LT(written, Albums) << "the signal came after the round";
        }
        // No file named with the .dorvane-save- prefix is left anywhere under the library once the
        // program has stopped.
        for (const auto& entry : fs::recursive_directory_iterator(tree.path("Music")))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".dorvane-save-")) << entry.path();
    }
}

}  // namespace
}  // namespace dorvane::cli

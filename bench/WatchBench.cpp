// dorvane_watch_bench: dorvane-cli --watch on the full synthetic library, each figure against
// a floor measured in the same run (see bench/README.md).
#include "bench/ScratchLibrary.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dorvane::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Highest allowed ratio between the watch's time to READY=1 and a plain List All over the same
// library.
constexpr double StartGoal = 1.2;
// Highest allowed ratio between the watcher's peak resident size and the plain run's.
constexpr double MemoryGoal = 2.0;
// The yardstick for the watch: the new album must be right within Settle plus 100 ms, and the copy
// test allows one status round per Settle of copying plus one.
constexpr auto Settle = 2s;

// copiedAlbums is how many albums the copy test adds, handed to the artists in turn.
struct Scale {
    std::string_view name;
    std::size_t artists, albums, tracks, copiedAlbums;
};
// Full scale is 1 + 200 + 200 × 50 = 10201 folders, the count printed at the start.
constexpr Scale FullScale{"full", 200, 50, 12, 200};
constexpr Scale SmallScale{"small", 20, 50, 12, 40};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A missing file gives an empty string, which the polling loop treats as not yet right.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// systemd's end of NOTIFY_SOCKET, so the bench hears "ready" as the service manager would.
class NotifySocket {
public:
    // bind fails on a path that already exists, which is why each round removes its socket path
    // before the next NotifySocket binds it; a path too long for sun_path is cut by snprintf.
    explicit NotifySocket(const std::string& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind " + path);
    }
    ~NotifySocket() { ::close(fd_); }
    const std::string& path() const { return path_; }
    // Returns true on the first datagram within the time that contains text; datagrams without it
    // are read and dropped, so they cannot be matched by a later call.
    bool waitFor(std::string_view text, std::chrono::milliseconds within) {
        const auto end = Clock::now() + within;
        while (Clock::now() < end) {
            pollfd waiting{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            // A timeout or a poll error ends the wait with false.
            if (::poll(&waiting, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) return false;
            char message[4096];
            const ssize_t got = ::recv(fd_, message, sizeof message, 0);
            if (got > 0 && std::string_view(message, static_cast<std::size_t>(got)).find(text) != std::string_view::npos)
                return true;
        }
        return false;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// The command line run with the library as M:, its log in a file.
class Program {
public:
    // The child gets this process's environment minus every DORVANE_ variable and NOTIFY_SOCKET,
    // then the bench's own M: mapping and, when notify is given, the socket path, so only the
    // bench's values of these reach it.
    Program(const std::string& program, std::vector<std::string> arguments, const std::string& library,
            const std::string& log, const NotifySocket* notify) {
        arguments.insert(arguments.begin(), program);
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (!std::string_view(*variable).starts_with("DORVANE_") && !std::string_view(*variable).starts_with("NOTIFY_SOCKET="))
                variables.emplace_back(*variable);
        variables.push_back("DORVANE_DRIVES=M=" + library);
        if (notify) variables.push_back("NOTIFY_SOCKET=" + notify->path());
        std::vector<char*> argv, envp;
        for (std::string& word : arguments) argv.push_back(word.data());
        argv.push_back(nullptr);
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        // The child's standard output goes to the log, emptied at each start; the bench reads the
        // log's growth to learn which folders were listed.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        // posix_spawn does not search PATH, so program must be a path to the executable.
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            throw std::runtime_error("cannot start " + program);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out);
    }
    // SIGTERM and then reaping means a Program leaving scope, for example through an exception,
    // does not leave the child running.
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            finish();
        }
    }
    pid_t pid() const { return pid_; }
    // Waits for the end; the peak resident size in MiB.
    double finish() {
        int status = 0;
        rusage usage{};
        // Retries wait4 when interrupted by a signal; ru_maxrss is in kilobytes on Linux, hence
        // the division by 1024, and pid_ = -1 keeps the destructor from signalling a reaped
        // process.
        while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    // /proc/PID/status's VmHWM in MiB.
    double peakMiB() const { return static_cast<double>(statusField("VmHWM:")) / 1024.0; }
    // Times the process was put on a processor: each wake-up counts.
    long long switches() const { return statusField("voluntary_ctxt_switches:") + statusField("nonvoluntary_ctxt_switches:"); }

private:
    // Returns -1 when the field or the status file is missing; atoll skips the spaces between the
    // field name and its number.
    long long statusField(std::string_view field) const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(field)) return std::atoll(line.c_str() + field.size());
        return -1;
    }
    pid_t pid_ = -1;
};

// O_EXCL leaves an existing track untouched, and a failure to create is ignored.
void writeTrack(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
}

// An album as a copy brings it: the folder, then its tracks one after another.
void copyAlbum(const fs::path& album, std::size_t tracks) {
    fs::create_directory(album);
    for (std::size_t track = 1; track <= tracks; ++track) writeTrack(album / ("Track " + std::to_string(track) + ".mp3"));
}

// The playlist List One writes for an album of numbered tracks, CR LF after each name.
std::string albumPlaylist(std::size_t tracks) {
    // The names are sorted as plain strings, so "Track 10.mp3" comes before "Track 2.mp3", and the
    // expected text is compared byte for byte, CR LF included.
    std::vector<std::string> names;
    for (std::size_t track = 1; track <= tracks; ++track) names.push_back("Track " + std::to_string(track) + ".mp3");
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + "\r\n";
    return text;
}

const char* verdict(bool ok) { return ok ? "ok" : "SLOW"; }

// Measures in a fixed order: start-up time and peak memory against a plain run over the best of
// the rounds, then on one long-lived watcher the latency for a new album, the status rounds after
// a mass copy, and the wake-ups while idle. The later steps depend on the folders the earlier ones
// added to the library.
int run(int argc, char* argv[]) {
    Scale scale = FullScale;
    std::string program = DORVANE_CLI_PROGRAM;
    int idleSeconds = 60;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Any scale name other than "small" selects full.
        if (argument == "--scale" && i + 1 < argc) scale = std::string_view(argv[++i]) == "small" ? SmallScale : FullScale;
        else if (argument == "--program" && i + 1 < argc) program = argv[++i];
        else if (argument == "--idle" && i + 1 < argc) idleSeconds = std::atoi(argv[++i]);
        else if (argument == "--rounds" && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: dorvane_watch_bench [--scale full|small] [--program DORVANE-CLI] [--idle SECONDS] [--rounds N]\n");
            return 2;
        }
    }
    ScratchFolder scratch;
    const std::string library = scratch.root() + "/Library";
    buildLibrary(library, scale.artists, scale.albums, scale.tracks);
    const std::string log = scratch.root() + "/log.txt";
    std::printf("dorvane_watch_bench, scale %s: %zu folders, %s\n", std::string(scale.name).c_str(),
                1 + scale.artists + scale.artists * scale.albums, program.c_str());
    // The playlists are there, as when a service starts again over its library.
    Program(program, {"list-all", "M:\\"}, library, log, nullptr).finish();

    // Times start high and peaks at zero, so min and max keep the best time and the highest peak
    // over the rounds.
    double plain = 1e9, watched = 1e9, plainPeak = 0, watchedPeak = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        Program once(program, {"list-all", "M:\\"}, library, log, nullptr);
        plainPeak = std::max(plainPeak, once.finish());
        // The plain time covers spawning, the whole walk and reaping.
        plain = std::min(plain, secondsSince(start));

        // A fresh socket for each round, its path removed at the round's end so the next bind
        // finds it free.
        NotifySocket notify(scratch.root() + "/notify");
        start = Clock::now();
        Program watching(program, {"list-all", "--watch", "M:\\"}, library, log, &notify);
        if (!notify.waitFor("READY=1", 600s)) throw std::runtime_error("the watch never said it was ready");
        // Only the time until READY=1 counts; the watcher keeps running until its destructor stops
        // it at the round's end.
        watched = std::min(watched, secondsSince(start));
        // Read from /proc while the watcher is still alive, since rusage from wait4 would only
        // come after it was killed.
        watchedPeak = std::max(watchedPeak, watching.peakMiB());
        fs::remove(notify.path());
    }
    std::printf("%-52s %9.1f ms  floor %9.1f ms  ratio %5.2f  goal %.1f  %s\n", "start-up: first run and every watch",
                watched * 1000, plain * 1000, watched / plain, StartGoal, verdict(watched / plain <= StartGoal));
    std::printf("%-52s %9.1f MiB floor %9.1f MiB ratio %5.2f  goal %.1f  %s\n", "peak memory: watching / plain List All",
                watchedPeak, plainPeak, watchedPeak / plainPeak, MemoryGoal, verdict(watchedPeak / plainPeak <= MemoryGoal));

    // One watcher for the rest, with the default settle time.
    NotifySocket notify(scratch.root() + "/notify");
    // This watcher stays alive for the rest of run, and every later figure comes from it.
    Program watching(program, {"list-all", "--watch", "M:\\"}, library, log, &notify);
    if (!notify.waitFor("READY=1", 600s)) throw std::runtime_error("the watch never said it was ready");

    // A new album of 12 tracks in one artist: until its playlist and the artist's group are right.
    const std::string artist = artistName(scale.artists / 2);
    const fs::path album = fs::path(library) / artist / "New Album";
    // The log's length before the copy marks where the output for this change begins.
    const std::size_t logBefore = readText(log).size();
    copyAlbum(album, 12);
    const auto copied = Clock::now();
    const fs::path albumList = album / "New Album.m3u";
    const fs::path groupList = fs::path(library) / artist / (artist + ".m3u");
    const std::string wanted = albumPlaylist(12);
    // Polls every millisecond until the album playlist holds exactly the expected 12 lines and the
    // artist's playlist names the new album, giving up after 60 s.
    while (!(readText(albumList) == wanted && readText(groupList).find("New Album/New Album.m3u") != std::string::npos)) {
        if (secondsSince(copied) > 60) throw std::runtime_error("the new album's playlists never came");
        std::this_thread::sleep_for(1ms);
    }
    const double late = secondsSince(copied);
    const double settle = std::chrono::duration<double>(Settle).count();
    // Waits up to 10 s for the watcher's next status message before the log is read.
    notify.waitFor("STATUS=", 10s);
    const std::string roundLog = readText(log).substr(logBefore);
    std::vector<std::string> reread;
    std::istringstream lines(roundLog);
    // Lines ending in .m3u that do not start with " --> " are taken as playlists; cutting at the
    // last backslash leaves their folder, so M:\Artist 100\New Album\New Album.m3u gives M:\Artist
    // 100\New Album.
    for (std::string line; std::getline(lines, line);)
        if (line.ends_with(".m3u") && !line.starts_with(" --> ")) reread.push_back(line.substr(0, line.rfind('\\')));
    const std::string artistFolder = "M:\\" + artist;
    // The prefix includes the backslash, so for Artist 10 a folder under M:\Artist 100 does not
    // match; an empty list passes, as all_of is true on no elements.
    const bool onlyThatArtist = std::all_of(reread.begin(), reread.end(), [&](const std::string& folder) {
        return folder == artistFolder || folder.starts_with(artistFolder + "\\");
    });
    std::printf("%-52s %9.1f ms  floor %9.1f ms  ratio %5.2f  goal <= settle + 100 ms  %s\n",
                "new album of 12 tracks: playlists right after", late * 1000, settle * 1000, late / settle,
                verdict(late <= settle + 0.1));
    std::printf("  folders re-read: %zu (%s)%s\n", reread.size(),
                reread.empty() ? "" : (reread.front() + " ... " + reread.back()).c_str(),
                onlyThatArtist ? ", all of them that artist's" : ", NOT only that artist's");

    // 200 albums copied at once into the artists, one after another: each round tells systemd.
    const auto copyStart = Clock::now();
    // Album i goes to artist i % artists + 1, so 200 albums over 200 artists give one each, and
    // small scale's 40 over 20 give two each.
    for (std::size_t i = 0; i < scale.copiedAlbums; ++i)
        copyAlbum(fs::path(library) / artistName(i % scale.artists + 1) / ("Copied " + std::to_string(i)), 12);
    const double copying = secondsSince(copyStart);
    std::size_t copyRounds = 0;
    // Counts status messages until none arrives within 11 settle times plus 2 s, 24 s here, which
    // ends the count.
    while (notify.waitFor("STATUS=", std::chrono::duration_cast<std::chrono::milliseconds>(Settle * 11 + 2s)))
        ++copyRounds;
    // One round allowed per settle period of copying, plus one: for example 3.5 s of copying
    // allows 2.75, so up to 2 rounds pass.
    const double bound = copying / settle + 1;
    std::printf("%-52s %9zu     copy %7.2f s  bound %5.1f  goal <= bound  %s\n", "albums copied at once: rounds",
                copyRounds, copying, bound, verdict(static_cast<double>(copyRounds) <= bound));
    std::printf("  %zu albums of 12 tracks into %zu artists\n", scale.copiedAlbums, std::min(scale.copiedAlbums, scale.artists));

    // Idle: nothing changes; the watcher should not run at all.
    const long long before = watching.switches();
    // During the sleep nothing in the library changes, so any context switch of the watcher counts
    // against it.
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    // Voluntary and involuntary switches together, taken from the watcher's /proc status.
    const long long wakeUps = watching.switches() - before;
    std::printf("%-52s %9lld     over %d s      goal 0  %s\n", "wake-ups while idle", wakeUps, idleSeconds,
                verdict(wakeUps == 0));
    return 0;
}

}  // namespace
}  // namespace dorvane::bench

// Any exception from run, including those thrown by the scratch helpers, becomes one line on
// stderr and exit code 1.
int main(int argc, char* argv[]) {
    try {
        return dorvane::bench::run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dorvane_watch_bench: %s\n", error.what());
        return 1;
    }
}

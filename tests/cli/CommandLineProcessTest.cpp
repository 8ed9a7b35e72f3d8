// SPDX-License-Identifier: MIT
// The command-line programs as a shell starts them: standard output and standard error on a
// terminal, a file, a pipe, /dev/full or nothing at all.
#include "tests/cli/MusicTree.h"
#include "tests/cli/TerminalScreen.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dorvane::cli {
namespace {

using testing::TempTree;

std::vector<std::string> environmentFor(const TempTree& tree) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (!text.starts_with("DORVANE_")) variables.push_back(text);
    }
    variables.push_back("DORVANE_DRIVES=M=" + tree.root().string());
    return variables;
}

// One run of a program with its standard output and error on the descriptors given; -1
// leaves that stream closed.
class ProgramRun {
public:
    ProgramRun(const std::string& program, const std::vector<std::string>& arguments, const TempTree& tree,
               int output, int errors) {
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = environmentFor(tree);
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (const auto& [from, to] : {std::pair{output, STDOUT_FILENO}, std::pair{errors, STDERR_FILENO}}) {
            if (from < 0)
                posix_spawn_file_actions_addclose(&actions, to);
            else
                posix_spawn_file_actions_adddup2(&actions, from, to);
        }
        started_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    bool started() const { return started_; }
    void signal(int number) const { kill(pid_, number); }

    // The exit code, or 1000 plus the signal that ended it.
    int wait() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

std::string fileText(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    std::string text = readAll(fd);
    close(fd);
    return text;
}

// The two programs that carry the command line: the window's, and the one without Qt.
class CommandLineProcess : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        makeMusicTree(tree);
        logFile = tree.root() / "log";
    }

    int fileDescriptor(const std::filesystem::path& path, int flags = O_WRONLY | O_CREAT | O_TRUNC) {
        const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
        held.push_back(fd);
        return fd;
    }

    void TearDown() override {
        for (const int fd : held) close(fd);
    }

    int runWith(const std::vector<std::string>& arguments, int output, int errors) {
        ProgramRun run(GetParam(), arguments, tree, output, errors);
        if (!run.started()) return -1;
        return run.wait();
    }

    TempTree tree;
    std::filesystem::path logFile;
    std::vector<int> held;
};

TEST_P(CommandLineProcess, StandardErrorOnATerminalShowsProgressThereAndTheLogFileHoldsOnlyTheLog) {
    Terminal terminal;
    ASSERT_TRUE(terminal.opened);
    const int log = fileDescriptor(logFile);
    ProgramRun run(GetParam(), {"list-one", "M:\\Music"}, tree, log, terminal.device);
    ASSERT_TRUE(run.started());
    const std::string drawn = terminal.drawnAfterEnd();
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(fileText(logFile), MusicLog);
    EXPECT_NE(drawn.find("\r3 Directories processed, 3 Files listed...\x1b[K"), std::string::npos) << drawn;
    EXPECT_EQ(screenLines(drawn), std::vector<std::string>{"3 Directories processed, 3 Files listed..."}) << drawn;
}

TEST_P(CommandLineProcess, StandardOutputOnATerminalLeavesTheErrorFileWithoutRedraws) {
    Terminal terminal;
    ASSERT_TRUE(terminal.opened);
    const int errors = fileDescriptor(logFile);
    ProgramRun run(GetParam(), {"list-one", "M:\\Music"}, tree, terminal.device, errors);
    ASSERT_TRUE(run.started());
    const std::string drawn = terminal.drawnAfterEnd();
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(fileText(logFile), "");
    EXPECT_EQ(screenLines(drawn), linesOf(MusicLog)) << drawn;
}

TEST_P(CommandLineProcess, BothOnOneTerminalEveryLogLineStandsOnALineOfItsOwn) {
    Terminal terminal;
    ASSERT_TRUE(terminal.opened);
    ProgramRun run(GetParam(), {"list-one", "M:\\Music"}, tree, terminal.device, terminal.device);
    ASSERT_TRUE(run.started());
    const std::string drawn = terminal.drawnAfterEnd();
    EXPECT_EQ(run.wait(), 0);
    std::vector<std::string> expected = linesOf(MusicLog);
    expected.push_back("3 Directories processed, 3 Files listed...");
    EXPECT_EQ(screenLines(drawn), expected) << drawn;
}

TEST_P(CommandLineProcess, AFullDeviceStopsTheWalkBeforeItsFirstPlaylist) {
    const int full = fileDescriptor("/dev/full", O_WRONLY);
    const int errors = fileDescriptor(logFile);
    EXPECT_EQ(runWith({"list-one", "M:\\Music"}, full, errors), 1);
    const std::string name = std::filesystem::path(GetParam()).filename().string();
    EXPECT_EQ(fileText(logFile), name + ": standard output: No space left on device\n");
    EXPECT_FALSE(tree.exists("Music/Music.m3u")) << "the log goes out line by line, so the walk stops at once";
    EXPECT_FALSE(tree.exists("Music/Rock/Rock.m3u"));
}

TEST_P(CommandLineProcess, AClosedStandardOutputIsAnErrorAndNothingIsWritten) {
    const int errors = fileDescriptor(logFile);
    EXPECT_EQ(runWith({"list-one", "M:\\Music"}, -1, errors), 1);
    const std::string name = std::filesystem::path(GetParam()).filename().string();
    EXPECT_EQ(fileText(logFile), name + ": standard output: Bad file descriptor\n");
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
}

TEST_P(CommandLineProcess, HelpIntoAFullDeviceIsAnError) {
    const int full = fileDescriptor("/dev/full", O_WRONLY);
    const int errors = fileDescriptor(logFile);
    EXPECT_EQ(runWith({"--help"}, full, errors), 1);
    EXPECT_NE(fileText(logFile).find(": standard output: No space left on device\n"), std::string::npos);
}

// dorvane list-all ... | head -1: the reader leaves after one line.
TEST_P(CommandLineProcess, AReaderThatLeavesEndsTheWalkQuietlyAndEveryPlaylistWrittenIsWhole) {
    constexpr int Albums = 200;
    for (int i = 0; i < Albums; ++i) tree.file("Big/album" + std::to_string(1000 + i) + "/t.mp3");
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    held.insert(held.end(), {pipeEnds[0], pipeEnds[1]});
    // The smallest pipe a system gives, so the program waits on it long before the walk is over.
    fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096);
    const int errors = fileDescriptor(logFile);
    ProgramRun run(GetParam(), {"list-one", "M:\\Big"}, tree, pipeEnds[1], errors);
    ASSERT_TRUE(run.started());
    close(pipeEnds[1]);
    std::string first;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') first.push_back(c);
    close(pipeEnds[0]);
    held.clear();
    held.push_back(errors);

    EXPECT_EQ(run.wait(), 141) << "as a shell reports a program that SIGPIPE ended";
    EXPECT_EQ(first, "M:\\Big\\album1000\\album1000.m3u");
    EXPECT_EQ(fileText(logFile), "") << "the reader has what it asked for; nothing to report";
    EXPECT_FALSE(tree.exists("Big/Big.m3u")) << "the walk ended early";
    int written = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.path("Big"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.front(), '.') << "a temporary file was left: " << entry.path();
        if (entry.is_regular_file() && name.ends_with(".m3u")) {
            ++written;
            EXPECT_EQ(fileText(entry.path()), "t.mp3\r\n") << entry.path();
        }
    }
    EXPECT_LT(written, Albums);
}

// A caller that ignores a signal (nohup, a script's background job under Ctrl+C) keeps the
// run going through it; one it does not ignore still stops the run cleanly.
struct SignalDuringAWalk {
    const char* name;
    int signal;
    bool ignoredByTheCaller;
};

TEST_P(CommandLineProcess, SignalsTheCallerIgnoredStayIgnoredAndOthersStopTheWalk) {
    constexpr int Albums = 400;
    for (const SignalDuringAWalk row : {SignalDuringAWalk{"nohup", SIGHUP, true},
                                        SignalDuringAWalk{"background job", SIGINT, true},
                                        SignalDuringAWalk{"hang-up", SIGHUP, false}}) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(tree.path("Big"));
        for (int i = 0; i < Albums; ++i) tree.file("Big/album" + std::to_string(1000 + i) + "/t.mp3");
        int pipeEnds[2];
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        // The smallest pipe, so that the program waits on it while the signal comes.
        fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096);
        const int errors = fileDescriptor(logFile);
        struct sigaction ignore {};
        ignore.sa_handler = row.ignoredByTheCaller ? SIG_IGN : SIG_DFL;
        struct sigaction before {};
        sigaction(row.signal, &ignore, &before);
        ProgramRun run(GetParam(), {"list-one", "M:\\Big"}, tree, pipeEnds[1], errors);
        sigaction(row.signal, &before, nullptr);
        ASSERT_TRUE(run.started());
        close(pipeEnds[1]);
        char c = 0;
        // One line read: the program has set its handlers and waits on the full pipe.
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        }
        run.signal(row.signal);
        const std::string rest = readAll(pipeEnds[0]);
        close(pipeEnds[0]);
        if (row.ignoredByTheCaller) {
            EXPECT_EQ(run.wait(), 0);
            EXPECT_TRUE(tree.exists("Big/Big.m3u")) << "the walk went on to its end";
        } else {
            EXPECT_EQ(run.wait(), 128 + row.signal);
            EXPECT_FALSE(tree.exists("Big/Big.m3u"));
        }
    }
}

// The cron line of the manual page, as written there: a start that finds the last run still
// going leaves its log alone, and the run that goes adds to the log.
TEST_P(CommandLineProcess, TheManualPagesCronLineKeepsTheLogOfTheRunningRun) {
    std::string line;
    {
        std::ifstream page(DORVANE_MANUAL_PAGE);
        for (std::string text; std::getline(page, text);)
            if (text.starts_with("17 3 * * * root ")) line = text.substr(std::string("17 3 * * * root ").size());
    }
    ASSERT_FALSE(line.empty()) << "no cron line in " << DORVANE_MANUAL_PAGE;
    const auto replace = [&line](const std::string& from, const std::string& to) {
        for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
            line.replace(at, from.size(), to);
    };
    replace("\\-", "-");
    replace("\\(aq", "'");
    const std::filesystem::path lock = tree.root() / "dorvane.lock";
    replace("/run/lock/dorvane.lock", lock.string());
    replace("/var/log/dorvane.log", logFile.string());
    replace("/srv/music", tree.path("Music").string());
    replace("exec dorvane ", "exec " + GetParam() + " ");
    ASSERT_NE(line.find(GetParam()), std::string::npos) << line;

    const std::string earlier = "the last night's log\n";
    std::ofstream(logFile) << earlier;
    const int lockHolder = fileDescriptor(lock, O_WRONLY | O_CREAT);
    ASSERT_EQ(flock(lockHolder, LOCK_EX), 0);
    const int nothing = fileDescriptor("/dev/null", O_WRONLY);
    ProgramRun skipped("/bin/sh", {"-c", line}, tree, nothing, nothing);
    ASSERT_TRUE(skipped.started());
    EXPECT_EQ(skipped.wait(), 1) << "flock -n gives up at once";
    EXPECT_EQ(fileText(logFile), earlier) << "the skipped start must not touch the running run's log";

    ASSERT_EQ(flock(lockHolder, LOCK_UN), 0);
    ProgramRun ran("/bin/sh", {"-c", line}, tree, nothing, nothing);
    ASSERT_TRUE(ran.started());
    EXPECT_EQ(ran.wait(), 0);
    const std::filesystem::path alone = tree.root() / "alone.log";
    EXPECT_EQ(runWith({"list-all", "--keep-going", tree.path("Music").string()}, fileDescriptor(alone), nothing), 0);
    EXPECT_EQ(fileText(logFile), earlier + fileText(alone)) << "the run adds its log to the last one";
}

std::vector<std::string> programs() {
    std::vector<std::string> found{DORVANE_CLI_PROGRAM};
#ifdef DORVANE_PROGRAM
    found.push_back(DORVANE_PROGRAM);
#endif
    return found;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineProcess, ::testing::ValuesIn(programs()),
                         [](const ::testing::TestParamInfo<std::string>& program) {
                             std::string name = std::filesystem::path(program.param).filename().string();
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace dorvane::cli

// SPDX-License-Identifier: MIT
// The command-line programs as a shell starts them: standard output and standard error on a
// terminal, a file, a pipe, /dev/full or nothing at all.
#include "tests/cli/MusicTree.h"
#include "tests/cli/TerminalScreen.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include "ProgramIdentity.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

// environ is the POSIX list of this process's variables; environmentFor starts from it to build
// each child's environment.
extern char** environ;

namespace dorvane::cli {
namespace {

using testing::TempTree;

// This process's environment without the program's own variables and the locale's, which a
// run is given as its case asks, and with TERM as a terminal emulator sets it.
std::vector<std::string> environmentFor(const TempTree& tree, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (!text.starts_with("DORVANE_") && !text.starts_with("LANG=") && !text.starts_with("LC_") &&
            !text.starts_with("TERM="))
            variables.push_back(text);
    }
    // DORVANE_DRIVES maps drive letter M to the temporary tree's root, which is how an argument
    // such as M:\Music reaches the tree's Music folder.
    variables.push_back("DORVANE_DRIVES=M=" + tree.root().string());
    variables.push_back("TERM=xterm");
    // Later settings win: a case's own TERM, LANG or DORVANE_ variable replaces what is above.
    for (const std::string& variable : extra) {
        // The name keeps its "=", so replacing LANG= removes only LANG and not a variable such as
        // LANGUAGE that merely starts the same way.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        std::erase_if(variables, [&](const std::string& held) { return held.starts_with(name); });
        variables.push_back(variable);
    }
    return variables;
}

// One run of a program with its standard output and error on the descriptors given; -1
// leaves that stream closed.
class ProgramRun {
public:
    // The argument and environment strings live in local vectors, and argv and envp point into
    // them; they only need to stay alive until posix_spawn returns.
    ProgramRun(const std::string& program, const std::vector<std::string>& arguments, const TempTree& tree,
               int output, int errors, const std::vector<std::string>& environment = {}) {
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = environmentFor(tree, environment);
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // For each stream, a negative descriptor is closed in the child and any other is
        // duplicated onto it. The descriptors opened in this file carry O_CLOEXEC, so only their
        // dup2 copies reach the program.
        for (const auto& [from, to] : {std::pair{output, STDOUT_FILENO}, std::pair{errors, STDERR_FILENO}}) {
            if (from < 0)
                posix_spawn_file_actions_addclose(&actions, to);
            else
                posix_spawn_file_actions_adddup2(&actions, from, to);
        }
        // started_ records only whether the spawn succeeded; pid_ stays -1 otherwise, and callers
        // check started() before they wait or signal.
        started_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    bool started() const { return started_; }
    void signal(int number) const { kill(pid_, number); }

    // The exit code, or 1000 plus the signal that ended it.
    int wait() {
        int status = 0;
        // waitpid is retried when a signal interrupts it, so the status read is the child's real
        // end.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // A normal exit gives its code, and a signal gives 1000 plus its number (SIGKILL, 9, gives
        // 1009), which keeps a signal death apart from any exit code 0–255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

// Returns the whole file as bytes, read through readAll on a read-only descriptor that is closed
// afterwards.
std::string fileText(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    std::string text = readAll(fd);
    close(fd);
    return text;
}

// The two programs that carry the command line: the window's, and the one without Qt.
class CommandLineProcess : public ::testing::TestWithParam<std::string> {
protected:
    // Every test starts from the worked example tree with its log path inside that tree, so each
    // run writes only under the temporary root.
    void SetUp() override {
        testing::buildWorkedExample(tree);
        logFile = tree.root() / "log";
    }

    // Each descriptor opened here goes into held and is closed in TearDown, so a test that stops
    // on a failed assertion still closes it.
    int fileDescriptor(const std::filesystem::path& path, int flags = O_WRONLY | O_CREAT | O_TRUNC) {
        const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
        held.push_back(fd);
        return fd;
    }

    void TearDown() override {
        for (const int fd : held) close(fd);
    }

    // Runs the parameter's program to its end and returns its wait code, or -1 when it could not
    // be started.
    int runWith(const std::vector<std::string>& arguments, int output, int errors) {
        ProgramRun run(GetParam(), arguments, tree, output, errors);
        if (!run.started()) return -1;
        return run.wait();
    }

    TempTree tree;
    std::filesystem::path logFile;
    std::vector<int> held;
};

// Progress goes to standard error when that stream is a terminal. It is drawn after a carriage
// return and ended with ESC [K, which erases the rest of the line, so only the last progress text
// is left on screen. The log file meanwhile gets MusicLog and nothing else.
TEST_P(CommandLineProcess, StandardErrorOnATerminalShowsProgressThereAndTheLogFileHoldsOnlyTheLog) {
    Terminal terminal;
    ASSERT_TRUE(terminal.opened);
    const int log = fileDescriptor(logFile);
    ProgramRun run(GetParam(), {"list-one", "M:\\Music"}, tree, log, terminal.device);
    ASSERT_TRUE(run.started());
    const std::string drawn = terminal.drawnAfterEnd();
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(fileText(logFile), MusicLog);
    EXPECT_NE(drawn.find("\r3 Directories processed, 4 Files listed...\x1b[K"), std::string::npos) << drawn;
    EXPECT_EQ(screenLines(drawn), std::vector<std::string>{"3 Directories processed, 4 Files listed..."}) << drawn;
}

// With standard output on the terminal and errors in a file, the log lines show on screen and the
// error file stays empty, so no progress is written to a standard error that is not a terminal.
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

// With both streams on one terminal, the screen shows every log line and then the last progress
// line below them, so progress never overwrites a log line.
TEST_P(CommandLineProcess, BothOnOneTerminalEveryLogLineStandsOnALineOfItsOwn) {
    Terminal terminal;
    ASSERT_TRUE(terminal.opened);
    ProgramRun run(GetParam(), {"list-one", "M:\\Music"}, tree, terminal.device, terminal.device);
    ASSERT_TRUE(run.started());
    const std::string drawn = terminal.drawnAfterEnd();
    EXPECT_EQ(run.wait(), 0);
    std::vector<std::string> expected = linesOf(MusicLog);
    expected.push_back("3 Directories processed, 4 Files listed...");
    EXPECT_EQ(screenLines(drawn), expected) << drawn;
}

// Every write to /dev/full fails with ENOSPC. The program must exit 1 with one line naming itself
// and the stream, and it must make no playlist at all.
TEST_P(CommandLineProcess, AFullDeviceStopsTheWalkBeforeItsFirstPlaylist) {
    const int full = fileDescriptor("/dev/full", O_WRONLY);
    const int errors = fileDescriptor(logFile);
    EXPECT_EQ(runWith({"list-one", "M:\\Music"}, full, errors), 1);
    const std::string name = std::filesystem::path(GetParam()).filename().string();
    EXPECT_EQ(fileText(logFile), name + ": standard output: No space left on device\n");
    EXPECT_FALSE(tree.exists("Music/Music.m3u")) << "the log goes out line by line, so the walk stops at once";
    EXPECT_FALSE(tree.exists("Music/Rock/Rock.m3u"));
}

// Standard output closed in the child makes the program's writes fail with EBADF, which gives the
// same exit code 1 and no playlist.
TEST_P(CommandLineProcess, AClosedStandardOutputIsAnErrorAndNothingIsWritten) {
    const int errors = fileDescriptor(logFile);
    EXPECT_EQ(runWith({"list-one", "M:\\Music"}, -1, errors), 1);
    const std::string name = std::filesystem::path(GetParam()).filename().string();
    EXPECT_EQ(fileText(logFile), name + ": standard output: Bad file descriptor\n");
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
}

// Help text written into /dev/full also ends with exit 1, so a failed write is reported even when
// no walk runs.
TEST_P(CommandLineProcess, HelpIntoAFullDeviceIsAnError) {
    const int full = fileDescriptor("/dev/full", O_WRONLY);
    const int errors = fileDescriptor(logFile);
    EXPECT_EQ(runWith({"--help"}, full, errors), 1);
    EXPECT_NE(fileText(logFile).find(": standard output: No space left on device\n"), std::string::npos);
}

// dorvane list-all ... | head -1: the reader leaves after one line.
TEST_P(CommandLineProcess, AReaderThatLeavesEndsTheWalkQuietlyAndEveryPlaylistWrittenIsWhole) {
    // The 200 one-track albums, album1000 to album1199, produce far more output than the small
    // pipe holds. The four-digit numbers keep name order equal to number order, which is why
    // album1000's playlist comes first.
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
    // The parent's copy of the write end is closed, so once the read end is closed too, the
    // child's next write meets a pipe with no reader.
    close(pipeEnds[1]);
    std::string first;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') first.push_back(c);
    close(pipeEnds[0]);
    // Both pipe ends are already closed, so they leave held to avoid a second close in TearDown;
    // only the error file stays in it.
    held.clear();
    held.push_back(errors);

    // 141 is 128 plus SIGPIPE (13). The program exits with that code itself; a death by the signal
    // would read 1013 from wait.
    EXPECT_EQ(run.wait(), 141) << "as a shell reports a program that SIGPIPE ended";
    EXPECT_EQ(first, "M:\\Big\\album1000\\album1000.m3u");
    EXPECT_EQ(fileText(logFile), "") << "the reader has what it asked for; nothing to report";
    EXPECT_FALSE(tree.exists("Big/Big.m3u")) << "the walk ended early";
    int written = 0;
    // Every playlist that exists must be whole, the single line t.mp3 with CRLF, and no file whose
    // name starts with a dot may remain. Fewer than 200 playlists shows that the walk stopped
    // early.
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
    // With ignoredByTheCaller set, the parent sets the signal to SIG_IGN around the spawn, and the
    // child inherits that through exec, so the program starts with the signal already ignored.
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
        // Each row rebuilds Big from nothing, so a Big.m3u finished by the previous row cannot
        // make this row pass.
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
        // The disposition changes only around the spawn and is restored right after it, so the
        // test process keeps its own handling of SIGHUP and SIGINT.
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
        // After the signal, reading to the end drains the pipe, which lets a program that ignores
        // the signal finish its walk; the read ends when the child's output closes at exit.
        const std::string rest = readAll(pipeEnds[0]);
        close(pipeEnds[0]);
        if (row.ignoredByTheCaller) {
            EXPECT_EQ(run.wait(), 0);
            EXPECT_TRUE(tree.exists("Big/Big.m3u")) << "the walk went on to its end";
        } else {
            // A signal that is not ignored ends the run with 128 plus its number, 129 for SIGHUP,
            // as the program's own exit code. Big.m3u, the playlist that marks the end of the
            // walk, is then never written.
            EXPECT_EQ(run.wait(), 128 + row.signal);
            EXPECT_FALSE(tree.exists("Big/Big.m3u"));
        }
    }
}

// The cron line of the manual page, as written there: a start that finds the last run still
// going leaves its log alone, and the run that goes adds to the log.
TEST_P(CommandLineProcess, TheManualPagesCronLineKeepsTheLogOfTheRunningRun) {
    // The cron line is taken from the manual page source as the text after "17 3 * * * root ";
    // when several lines start that way, the last one wins.
    std::string line;
    {
        std::ifstream page(DORVANE_MANUAL_PAGE);
        for (std::string text; std::getline(page, text);)
            if (text.starts_with("17 3 * * * root ")) line = text.substr(std::string("17 3 * * * root ").size());
    }
    ASSERT_FALSE(line.empty()) << "no cron line in " << DORVANE_MANUAL_PAGE;
    // Replaces every occurrence of the text. The search resumes after the inserted text, so a
    // replacement that contains its own pattern is not replaced again.
    const auto replace = [&line](const std::string& from, const std::string& to) {
        for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
            line.replace(at, from.size(), to);
    };
    // The page's roff escapes are turned back into what a shell reads: \- becomes a hyphen and
    // \(aq an apostrophe.
    replace("\\-", "-");
    replace("\\(aq", "'");
    const std::filesystem::path lock = tree.root() / "dorvane.lock";
    // The lock, log and music paths move into the temporary tree, and the program name becomes the
    // program under test; the rest of the line runs as written.
    replace("/run/lock/dorvane.lock", lock.string());
    replace("/var/log/dorvane.log", logFile.string());
    replace("/srv/music", tree.path("Music").string());
    replace("exec dorvane ", "exec " + GetParam() + " ");
    // Stops here when the line holds no "exec dorvane ", since its run would then not start the
    // program under test.
    ASSERT_NE(line.find(GetParam()), std::string::npos) << line;

    const std::string earlier = "the last night's log\n";
    std::ofstream(logFile) << earlier;
    // An exclusive flock held on the lock file stands in for a run still going, so the line's own
    // lock attempt finds the lock taken.
    const int lockHolder = fileDescriptor(lock, O_WRONLY | O_CREAT);
    ASSERT_EQ(flock(lockHolder, LOCK_EX), 0);
    const int nothing = fileDescriptor("/dev/null", O_WRONLY);
    // Both runs get /dev/null for output and errors; what counts is what the line writes into the
    // log through its own redirection.
    ProgramRun skipped("/bin/sh", {"-c", line}, tree, nothing, nothing);
    ASSERT_TRUE(skipped.started());
    EXPECT_EQ(skipped.wait(), 1) << "flock -n gives up at once";
    EXPECT_EQ(fileText(logFile), earlier) << "the skipped start must not touch the running run's log";

    ASSERT_EQ(flock(lockHolder, LOCK_UN), 0);
    ProgramRun ran("/bin/sh", {"-c", line}, tree, nothing, nothing);
    ASSERT_TRUE(ran.started());
    EXPECT_EQ(ran.wait(), 0);
    const std::filesystem::path alone = tree.root() / "alone.log";
    // A plain list-all --keep-going run on the same tree writes to alone.log what the cron run
    // should have appended, so the log must be the earlier text followed by that output.
    EXPECT_EQ(runWith({"list-all", "--keep-going", tree.path("Music").string()}, fileDescriptor(alone), nothing), 0);
    EXPECT_EQ(fileText(logFile), earlier + fileText(alone)) << "the run adds its log to the last one";
}

// The program without Qt is always tested; the window's program is added only when the build
// defines DORVANE_PROGRAM.
std::vector<std::string> programs() {
    std::vector<std::string> found{DORVANE_CLI_PROGRAM};
#ifdef DORVANE_PROGRAM
    found.push_back(DORVANE_PROGRAM);
#endif
    return found;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineProcess, ::testing::ValuesIn(programs()),
                         [](const ::testing::TestParamInfo<std::string>& program) {
                             // Test names are the program's file name with each hyphen turned into
                             // an underscore, since gtest parameter names allow only letters,
                             // digits and underscores.
                             std::string name = std::filesystem::path(program.param).filename().string();
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// What users met, each as a run of the real program on a small tree: the files it makes, the
// environment and arguments, and what it must answer. "%p" stands for the program's name.
struct UserCase {
    const char* name;
    // Each entry is a path under the tree, optionally followed by "=" and the file's contents; an
    // entry without "=" makes an empty file.
    std::vector<std::string> files;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    int runs;  // the same command once more: what the first run wrote is then in the folders
    int exitCode;
    // The whole expected standard error: "%p" stands for the program's file name, and the first
    // "%t" for the tree root.
    std::string errors;
    std::vector<std::pair<std::string, std::optional<std::string>>> playlists;  // none: not there
    // Only the first outputStart.size() bytes of standard output are compared, so the empty
    // default checks nothing.
    std::string outputStart = {};
};

// Lets gtest print a row by its name alone rather than as raw bytes.
void PrintTo(const UserCase& row, std::ostream* out) { *out << row.name; }

class UserCases : public ::testing::TestWithParam<std::tuple<std::string, UserCase>> {};

// Replaces every "%p" and resumes after each inserted name, so "%p: x; %p" with the name prog
// gives "prog: x; prog".
std::string withProgramName(std::string text, const std::string& name) {
    for (std::size_t at = text.find("%p"); at != std::string::npos; at = text.find("%p", at + name.size()))
        text.replace(at, 2, name);
    return text;
}

TEST_P(UserCases, AreAnsweredAsTheyShouldBe) {
    const auto& [program, row] = GetParam();
    TempTree tree;
    for (const std::string& file : row.files) {
        // The first "=" separates the path from the contents, so a path here cannot itself hold
        // "=".
        const std::size_t sized = file.find('=');
        tree.file(file.substr(0, sized), sized == std::string::npos ? "" : file.substr(sized + 1));
    }
    const std::string name = std::filesystem::path(program).filename().string();
    std::string errors;
    std::string output;
    int code = -1;
    // With runs at 2 the same command runs again over what the first run wrote. The output and
    // error files in the tree root are truncated for each run, and only the last run's code,
    // output and errors are compared.
    for (int run = 0; run < row.runs; ++run) {
        const std::filesystem::path outputFile = tree.root() / ".output";
        const std::filesystem::path errorFile = tree.root() / ".errors";
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ProgramRun started(program, row.arguments, tree, out, err, row.environment);
        ASSERT_TRUE(started.started());
        code = started.wait();
        close(out);
        close(err);
        output = fileText(outputFile);
        errors = fileText(errorFile);
    }
    EXPECT_EQ(code, row.exitCode);
    std::string expectedErrors = withProgramName(row.errors, name);
    // Only the first "%t" is replaced, which is enough for the one case that names the tree root.
    if (const std::size_t at = expectedErrors.find("%t"); at != std::string::npos)
        expectedErrors.replace(at, 2, tree.root().string());
    EXPECT_EQ(errors, expectedErrors);
    for (const auto& [path, text] : row.playlists) {
        // A missing playlist reads as "(missing)", so the mismatch shows in the failure message.
        if (text)
            EXPECT_EQ(tree.exists(path) ? tree.read(path) : "(missing)", *text) << path;
        else
            EXPECT_FALSE(tree.exists(path)) << path;
    }
    const std::string outputStart = withProgramName(row.outputStart, name);
    EXPECT_EQ(output.substr(0, outputStart.size()), outputStart);
}

// The fields run in order: name, files, environment, arguments, runs, exit code, errors, playlists
// and output start. Exit codes seen are 0 for success, 1 for a failed run such as an unmapped
// drive, 2 for a usage or settings error followed by a "Try" line, and 3 for keeping going past a
// folder. Two-run rows check that a playlist made by the first run is not listed in itself the
// second time.
const std::vector<UserCase> Cases{
    {"AnEveryNameMaskNeverListsAPlaylistInItself", {"Music/a.mp3", "Music/Rock/r.mp3"}, {},
     {"list-one", "--mask", "*.*", "M:\\Music"}, 2, 0, "",
     {{"Music/Music.m3u", "Rock/Rock.m3u\r\n"}, {"Music/Rock/Rock.m3u", "r.mp3\r\n"}}},
    {"AStarMaskInFlatGroupsListsNoPlaylistOfItsOwn", {"Music/a.mp3", "Music/Rock/r.mp3"}, {},
     {"list-one", "--mask", "*", "--flat-groups", "M:\\Music"}, 2, 0, "",
     {{"Music/Music.m3u", "a.mp3\r\nRock/r.mp3\r\n"}, {"Music/Rock/Rock.m3u", "r.mp3\r\n"}}},
    {"AMaskWithASpaceForTheSeparatorEmptiesNothing", {"Music/Mixed/Mixed.m3u=a.mp3\r\nb.flac\r\n", "Music/Mixed/a.mp3"}, {},
     {"list-one", "--mask", "*.mp3 *.flac", "M:\\Music"}, 1, 2,
     "%p: --mask: \"*.mp3 *.flac\" holds two patterns; separate them with \";\"\nTry '%p --help'.\n",
     {{"Music/Mixed/Mixed.m3u", "a.mp3\r\nb.flac\r\n"}, {"Music/Music.m3u", std::nullopt}}},
    {"AMaskWithASpaceAfterTheSeparatorDropsNothing", {"Music/Mixed/b.flac"}, {},
     {"list-one", "--mask", "*.mp3; *.flac", "M:\\Music"}, 1, 2,
     "%p: --mask: \" *.flac\" begins or ends with white space\nTry '%p --help'.\n", {{"Music/Music.m3u", std::nullopt}}},
    {"AMaskVariableWithASpaceIsASettingsErrorInOneLine", {"Music/a.mp3"}, {"DORVANE_MASK=*.mp3 *.flac"},
     {"list-one", "M:\\Music"}, 1, 2,
     "%p: DORVANE_MASK: cannot read \"*.mp3 *.flac\" (\"*.mp3 *.flac\" holds two patterns; separate them with \";\")\n"
     "Try '%p --help'.\n",
     {{"Music/Music.m3u", std::nullopt}}},
    {"ColonsInAFirstPathPartGetDotSlash",
     {"Music/Side-A: Live/Side-A: Intro.mp3", "Music/Side-A: Live/Vol.2: Remix.mp3", "Music/Side-A: Live/B2: Track.mp3",
      "Music/Side-A: Live/C++: Code.mp3", "Music/Side-A: Live/1999: Live.mp3", "Music/Side-A: Live/\xC2\xA0Quiet.mp3"},
     {}, {"list-one", "--extm3u", "M:\\Music"}, 1, 0, "",
     {{"Music/Music.m3u", "#EXTM3U\r\n./Side-A: Live/Side-A: Live.m3u\r\n"},
      {"Music/Side-A: Live/Side-A: Live.m3u", "#EXTM3U\r\n./1999: Live.mp3\r\n./B2: Track.mp3\r\n./C++: Code.mp3\r\n"
                                              "./Side-A: Intro.mp3\r\n./Vol.2: Remix.mp3\r\n./\xC2\xA0Quiet.mp3\r\n"}}},
    {"FlatGroupsWarnOfHashAndLeaveOutWhatReplaysAFolder",
     {"Music/#Hash/t1.mp3", "Music/Stress/#1 Hit.mp3", "Music/Stress/a.mp3", "Music/Stress/b?.mp3"}, {},
     {"list-one", "--flat-groups", "M:\\Music"}, 1, 0,
     "%p: players skip playlist lines beginning with \"#\"; not played:\n"
     "  M:\\Music\\Stress\\#1 Hit.mp3\n  M:\\Music\\#Hash\\t1.mp3\n"
     "%p: VLC reads \"#\", \"?\" and \"%xx\" in a playlist line as parts of an address; not played there:\n"
     "  M:\\Music\\Stress\\b?.mp3\n  M:\\Music\\Stress\\b?.mp3\n"
     "%p: left out of the playlists, as VLC would play the whole folder in their place:\n"
     "  M:\\Music\\Stress\\#1 Hit.mp3\n",
     {{"Music/Music.m3u", "#Hash/t1.mp3\r\nStress/a.mp3\r\nStress/b?.mp3\r\n"},
      {"Music/Stress/Stress.m3u", "#1 Hit.mp3\r\na.mp3\r\nb?.mp3\r\n"}}},
    {"NaturalOrderInFrench", {"Music/Track 10.mp3", "Music/Track 9.mp3", "Music/\xC3\x89t\xC3\xA9.mp3", "Music/Zoo.mp3"},
     {"LANG=fr_FR.UTF-8"}, {"list-one", "--natural-order", "M:\\Music"}, 1, 0, "",
     {{"Music/Music.m3u", "\xC3\x89t\xC3\xA9.mp3\r\nTrack 9.mp3\r\nTrack 10.mp3\r\nZoo.mp3\r\n"}}},
    {"NaturalOrderInSwedishFromTheVariable", {"Music/\xC3\x96l 10.mp3", "Music/\xC3\x96l 9.mp3", "Music/Zoo.mp3"},
     {"LANG=sv_SE.UTF-8", "DORVANE_NATURAL_ORDER=1"}, {"list-one", "M:\\Music"}, 1, 0, "",
     {{"Music/Music.m3u", "Zoo.mp3\r\n\xC3\x96l 9.mp3\r\n\xC3\x96l 10.mp3\r\n"}}},
    {"TheDefaultOrderStaysDigitByDigit", {"Music/Track 10.mp3", "Music/Track 9.mp3"}, {"LANG=fr_FR.UTF-8"},
     {"list-one", "M:\\Music"}, 1, 0, "", {{"Music/Music.m3u", "Track 10.mp3\r\nTrack 9.mp3\r\n"}}},
    {"APinnedFrenchCollationHoldsInTheCLocale", {"Music/\xC3\x89mile.mp3", "Music/Zoe.mp3", "Music/eagle.mp3"},
     {"LC_ALL=C"}, {"list-one", "--collation", "fr_FR.UTF-8", "M:\\Music"}, 1, 0, "",
     {{"Music/Music.m3u", "eagle.mp3\r\n\xC3\x89mile.mp3\r\nZoe.mp3\r\n"}}},
    // Swedish: Z, then Å, Ä, Ö; the C locale's bytes put Ä (C3 84) before Å (C3 85).
    {"APinnedSwedishCollationFromTheVariable", {"Music/\xC3\x84rlig.mp3", "Music/Zoe.mp3", "Music/\xC3\x85sa.mp3"},
     {"LC_ALL=C", "DORVANE_COLLATION=sv_SE.UTF-8"}, {"list-one", "M:\\Music"}, 1, 0, "",
     {{"Music/Music.m3u", "Zoe.mp3\r\n\xC3\x85sa.mp3\r\n\xC3\x84rlig.mp3\r\n"}}},
    {"WithoutAPinTheCLocaleSortsAccentsLast", {"Music/\xC3\x89mile.mp3", "Music/Zoe.mp3", "Music/eagle.mp3"},
     {"LC_ALL=C"}, {"list-one", "M:\\Music"}, 1, 0, "",
     {{"Music/Music.m3u", "eagle.mp3\r\nZoe.mp3\r\n\xC3\x89mile.mp3\r\n"}}},
    {"ACollationOfNoLanguageIsRefused", {"Music/a.mp3"}, {}, {"list-one", "--collation", "xx_YY", "M:\\Music"}, 1, 2,
     "%p: --collation: cannot read \"xx_YY\" (a locale this system sorts in, such as fr_FR.UTF-8)\nTry '%p --help'.\n",
     {{"Music/Music.m3u", std::nullopt}}},
    {"ASettingThatCannotBeReadIsOneLineAndATryLine", {"Music/a.mp3"}, {"DORVANE_EXTM3U=yes"}, {"list-one", "M:\\Music"},
     1, 2, "%p: DORVANE_EXTM3U: cannot read \"yes\" (1 or 0)\nTry '%p --help'.\n", {{"Music/Music.m3u", std::nullopt}}},
    {"AnUnmappedDriveIsNamedWithTheDrivesThereAre", {"Music/a.mp3"}, {}, {"list-one", "Q:\\Music"}, 1, 1,
     "%p: no drive Q: (the drives are M:; DORVANE_DRIVES maps letters to folders)\n", {}},
    {"KeepingGoingPastAFolderHasItsOwnExitCode", {"Music/a.mp3", "Music/Rock/r.mp3", "Music/Rock/Rock.m3u/x"}, {},
     {"list-one", "--keep-going", "M:\\Music"}, 1, 3,
     "%p: Cannot create file M:\\Music\\Rock\\Rock.m3u. (%t/Music/Rock/Rock.m3u: Is a directory)\n"
     "%p: 1 folder was passed over\n",
     {{"Music/Music.m3u", "a.mp3\r\n"}}},
    {"VersionNamesTheProgramAndItsLicence", {}, {}, {"--version"}, 1, 0, "", {},
     "%p (Dorvane) " DORVANE_VERSION_TEXT "\nCopyright (c) 2026 quendrix\nLicense MIT: "},
};

// Every case runs against every program. Each test name is the case name, an underscore, and the
// program's file name with hyphens turned to underscores.
INSTANTIATE_TEST_SUITE_P(Programs, UserCases, ::testing::Combine(::testing::ValuesIn(programs()), ::testing::ValuesIn(Cases)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, UserCase>>& row) {
                             std::string name = std::filesystem::path(std::get<0>(row.param)).filename().string();
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return std::string(std::get<1>(row.param).name) + "_" + name;
                         });

// A run stopped from the terminal: its message begins a clean line, on any terminal.
class StoppedOnATerminal : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

// 3000 albums with --dry-run keep the walk going long enough to be caught in the middle. The log
// goes to a file, so only progress and the stop message reach the terminal.
TEST_P(StoppedOnATerminal, WipesTheProgressLineBeforeItsMessage) {
    const auto& [program, terminalName] = GetParam();
    TempTree tree;
    for (int i = 0; i < 3000; ++i) tree.file("Big/album" + std::to_string(1000 + i) + "/t.mp3");
    Terminal terminal;
    ASSERT_TRUE(terminal.opened);
    const int log = open((tree.root() / ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ProgramRun run(program, {"list-one", "--dry-run", "M:\\Big"}, tree, log, terminal.device, {"TERM=" + terminalName});
    ASSERT_TRUE(run.started());
    std::string drawn;
    char chunk[256];
    // The terminal is read until the first progress text shows, so the signal arrives while a
    // progress line is on screen; a read that returns 0 or less fails the test rather than loop
    // forever.
    while (drawn.find("Files listed...") == std::string::npos) {
        const ssize_t got = read(terminal.controller, chunk, sizeof chunk);
        ASSERT_GT(got, 0) << drawn;
        drawn.append(chunk, static_cast<std::size_t>(got));
    }
    run.signal(SIGINT);
    drawn += terminal.drawnAfterEnd();
    close(log);
    // 130 is 128 plus SIGINT (2).
    EXPECT_EQ(run.wait(), 130);
    // ESC [K appears exactly when TERM is not dumb; on a dumb terminal the program returns the
    // cursor with a bare \r instead.
    EXPECT_EQ(drawn.find("\x1b[K") == std::string::npos, terminalName == "dumb") << "a dumb terminal gets a bare \\r";
    const std::vector<std::string> lines = screenLines(drawn);
    ASSERT_FALSE(lines.empty());
    std::string last = lines.back();
    // Trailing spaces are trimmed before comparing, so blanks left on the line do not count.
    last.erase(last.find_last_not_of(' ') + 1);
    const std::string name = std::filesystem::path(program).filename().string();
    // The last screen line must begin with the stop message, which names signal 2 and the folder,
    // and must hold no leftover progress text.
    EXPECT_EQ(last.rfind(name + ": stopped by signal 2 in M:\\Big", 0), 0u) << last;
    EXPECT_EQ(last.find("Files listed"), std::string::npos) << last;
}

// Each program is run once with TERM set to xterm and once with it set to dumb.
INSTANTIATE_TEST_SUITE_P(Programs, StoppedOnATerminal,
                         ::testing::Combine(::testing::ValuesIn(programs()), ::testing::Values("xterm", "dumb")),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, std::string>>& row) {
                             std::string name = std::filesystem::path(std::get<0>(row.param)).filename().string();
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return std::get<1>(row.param) + "_" + name;
                         });

}  // namespace
}  // namespace dorvane::cli

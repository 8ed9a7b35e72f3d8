/*
 * Drives the program's command-line entry point, runCommandLine, against a temporary music tree
 * and checks the exit code, standard output log, standard error text and playlist bytes it leaves.
 * Most tests use the CommandLine fixture, which hands the program two captured streams and a
 * factory that maps drive M: onto the tree. Other tests build their own factory over real system
 * calls with one hook swapped in, to fake an unreadable folder, a slow folder read or a playlist
 * made by another program. Cookie-backed streams fake a standard output that fails after some
 * lines or that raises a stop signal at the last line. The stop test forks a child, because the
 * signal must end that process.
 */
#include "app/cli/CommandLineProgram.h"

#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/StopSignals.h"
#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/cli/MusicTree.h"
#include "tests/cli/TerminalScreen.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace dorvane::cli {
namespace {

using testing::TempTree;

// What a stream held once the program was done with it.
class CapturedStream {
public:
    // std::tmpfile gives an anonymous read-write file that is removed when closed, so the captured
    // text never touches the tree.
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() { std::fclose(file_); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* get() const { return file_; }
    // Gets the text by flushing what the program buffered, rewinding and reading to end of file;
    // that leaves the position at the end, so later writes append and text() can be called again
    // and still return everything.
    std::string text() const {
        std::fflush(file_);
        std::rewind(file_);
        std::string held;
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) held.push_back(static_cast<char>(c));
        return held;
    }

private:
    std::FILE* file_;
};

class CommandLine : public ::testing::Test {
protected:
    // Each test starts from the same worked example tree, which the expected logs such as MusicLog
    // describe.
    void SetUp() override {
        testing::buildWorkedExample(tree);
    }

    // The factory is called inside runCommandLine, so each run gets a fresh file system over the
    // same tree; terminal says whether standard error counts as a terminal that shows progress.
    int run(std::vector<std::string_view> arguments, bool terminal = false) {
        const ProgramStreams streams{output.get(), errors.get(), terminal};
        return runCommandLine(arguments, [this] { return testing::fileSystemOnTree(tree); }, streams);
    }

    TempTree tree;
    CapturedStream output;
    CapturedStream errors;
};

TEST_F(CommandLine, ListOnePrintsTheRunLogAndWritesWhatTheWindowWrites) {
    // M:\Music is reached through the drive mapping that fileSystemOnTree sets up over the tree's
    // root.
    EXPECT_EQ(run({"list-one", "M:\\Music"}), 0);
    EXPECT_EQ(output.text(), MusicLog);
    EXPECT_EQ(errors.text(), "") << "no progress where no one watches a terminal";
    EXPECT_EQ(tree.read("Music/Music.m3u"), testing::groupPlaylistText({"Jazz", "Rock"}));
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Jazz/Jazz.m3u"), "a.mp3\r\nb.mp3\r\n");
}

TEST_F(CommandLine, AHostPathNamesTheSameFolder) {
    // The host path of the same folder must give the same log, byte for byte, as the drive path.
    EXPECT_EQ(run({"list-one", tree.path("Music").string()}), 0);
    EXPECT_EQ(output.text(), MusicLog);
}

TEST_F(CommandLine, ADryRunPrintsTheSameLogAndWritesNothing) {
    // The log is compared with the list-all log of the worked example, so a dry run reports every
    // save it would make.
    EXPECT_EQ(run({"list-all", "M:\\Music", "--dry-run"}), 0);
    EXPECT_FALSE(tree.exists("Music/Rock/Rock.m3u"));
    EXPECT_FALSE(tree.exists("Music/Jazz/Jazz.m3u"));
    EXPECT_EQ(output.text(), logText(testing::WorkedExampleListAllLog));
}

TEST_F(CommandLine, ExtendedHeaderAndBackslashSeparatorWhenAskedFor) {
    EXPECT_EQ(run({"list-one", "--extm3u", "--separator", "\\", "M:\\Music"}), 0);
    EXPECT_EQ(tree.read("Music/Music.m3u"), "#EXTM3U\r\nJazz\\Jazz.m3u\r\nRock\\Rock.m3u\r\n");
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "#EXTM3U\r\nr.mp3\r\n");
    EXPECT_EQ(output.text(), MusicLog) << "the log is the window's whatever the files hold";
}

TEST_F(CommandLine, FlatGroupsAndAMaskWhenAskedFor) {
    // An extra .flac file shows that the mask takes both patterns, split at the semicolon.
    tree.file("Music/Rock/r.flac");
    EXPECT_EQ(run({"list-one", "--flat-groups", "--mask", "*.flac;*.mp3", "M:\\Music"}), 0);
    // The separator of flat group names comes from the system answers the test tree uses, so the
    // expected text is built from it and not from a fixed character.
    const char separator = testing::systemAnswers.groupSeparator;
    EXPECT_EQ(tree.read("Music/Music.m3u"), std::string("01 Intro.mp3\r\nJazz") + separator + "a.mp3\r\nJazz" + separator +
                                                "b.mp3\r\nRock" + separator + "r.flac\r\nRock" + separator + "r.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.flac\r\nr.mp3\r\n");
}

TEST_F(CommandLine, FilesBeginningWithHashAreNamedInOneWarningOnStandardError) {
    // Only the file in a subfolder is named in the warning; the top-level "#1 Hit.mp3" is not
    // expected there.
    tree.file("Music/#1 Hit.mp3");
    tree.file("Music/Jazz/#2.mp3");
    EXPECT_EQ(run({"list-all", "M:\\Music"}), 0);
    EXPECT_EQ(errors.text(), "dorvane: players skip playlist lines beginning with \"#\"; not played:\n"
                             "  M:\\Music\\Jazz\\#2.mp3\n");
    EXPECT_EQ(tree.read("Music/Jazz/Jazz.m3u"), "#2.mp3\r\na.mp3\r\nb.mp3\r\n") << "the name is still written as it is";
}

TEST_F(CommandLine, AnErrorIsWordedAsTheErrorBoxWordsItAndEndsWithOne) {
    // A folder at the playlist's name makes creating that playlist fail with "Is a directory".
    tree.folder("Music/Rock/Rock.m3u");
    EXPECT_EQ(run({"list-one", "M:\\Music"}), 1);
    EXPECT_EQ(errors.text(), "dorvane: Cannot create file M:\\Music\\Rock\\Rock.m3u. (" +
                                 tree.path("Music/Rock/Rock.m3u").string() + ": Is a directory)\n");
    // The log stops before the group line " --> ", so the folders saved before the failure were
    // still logged.
    EXPECT_EQ(output.text(), MusicLog.substr(0, MusicLog.find(" --> ")));
}

TEST_F(CommandLine, AFolderThatIsNotThereEndsWithOneAndWritesNothing) {
    // Both a missing host path and a missing drive path end with 1; output stays empty across both
    // runs.
    EXPECT_EQ(run({"list-all", (tree.path("Music") / "Gone").string()}), 1);
    EXPECT_EQ(run({"list-all", "M:\\Gone"}), 1);
    EXPECT_EQ(output.text(), "");
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
}

TEST_F(CommandLine, ArgumentsItCannotReadEndWithTwoAndOneLineThatPointsToHelp) {
    // A command with no folder is a usage error: code 2, and the second line points to --help.
    EXPECT_EQ(run({"list-one"}), 2);
    EXPECT_EQ(errors.text(), "dorvane: a FOLDER is needed\nTry 'dorvane --help'.\n");
    EXPECT_EQ(output.text(), "");
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
}

TEST_F(CommandLine, HelpAndVersionGoToStandardOutput) {
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(run({"--help"}), 0);
    const std::string version = "dorvane (Dorvane) " + std::string(ProgramVersion) + "\n";
    // rfind with position 0 tests that the output starts with the version line and the lines that
    // follow it.
    EXPECT_EQ(output.text().rfind(version + "Copyright (c) 2026 quendrix\nLicense MIT: ", 0), 0u) << output.text();
    EXPECT_NE(output.text().find("This is free software: you are free to change and redistribute it.\nusage: dorvane"),
              std::string::npos)
        << output.text();
    // The help text must name each exit code the program can give, the signal codes included.
    for (const char* code : {" 0 ", " 1 ", " 2 ", " 3 ", " 130, 143 or 129", " 141 "})
        EXPECT_NE(output.text().find(code), std::string::npos) << "--help names exit code" << code;
}

TEST_F(CommandLine, OnATerminalTheProgressLineIsRedrawnInPlaceAndEnded) {
    // With terminal set, the progress goes to standard error and the log still goes to standard
    // output unchanged.
    EXPECT_EQ(run({"list-one", "M:\\Music"}, true), 0);
    const std::string shown = errors.text();
    // The progress line begins with a carriage return, so each update draws over the last one.
    EXPECT_EQ(shown.front(), '\r');
    // The final totals line ends with the ANSI erase-to-end-of-line sequence and then a newline,
    // so the finished line stays on screen.
    EXPECT_NE(shown.find("3 Directories processed, 4 Files listed...\x1b[K\n"), std::string::npos) << shown;
    EXPECT_EQ(output.text(), MusicLog);
}

TEST_F(CommandLine, ASettingItCannotReadEndsWithTwoBeforeAnythingIsWalked) {
    const ProgramStreams streams{output.get(), errors.get(), false};
    const int code = runCommandLine(std::vector<std::string_view>{"list-one", "M:\\Music"},
                                    []() -> std::unique_ptr<platform::FileSystem> {
                                        // The factory throws before any file system exists, so the
                                        // configuration error must stop the run before the walk
                                        // and be reported as a usage error with code 2.
                                        throw EConfigurationError("DORVANE_DRIVES: cannot read \"M=music\"");
                                    },
                                    streams);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(errors.text(), "dorvane: DORVANE_DRIVES: cannot read \"M=music\"\nTry 'dorvane --help'.\n");
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
}

// A playlist that can never be written: a FIFO someone left at its name, or a folder name so
// long that the name of its playlist exceeds what the file system takes.
struct UnwritableRow {
    // Used as the test-name suffix by the name generator at the instantiation.
    const char* name;
    std::string folder;  // below Music
    std::string reason;
};

class UnwritablePlaylist : public CommandLine, public ::testing::WithParamInterface<UnwritableRow> {
protected:
    // Each row gets a folder holding one file and a later folder Zed, so the tests can see whether
    // the walk went on past the failing folder.
    void SetUp() override {
        CommandLine::SetUp();
        const UnwritableRow& row = GetParam();
        tree.file("Music/" + row.folder + "/x.mp3");
        tree.file("Music/Zed/z.mp3");
        playlist = "Music/" + row.folder + "/" + row.folder + ".m3u";
        // Only the FIFO row needs a file planted; the long-name row fails because the folder name
        // plus ".m3u" is 256 characters, one more than a file name may have on common file
        // systems.
        if (row.reason == "a FIFO") mkfifo(tree.path(playlist).c_str(), 0600);
    }

    // Builds the expected error line: the drive path with backslashes, then the host path and the
    // reason in parentheses.
    std::string failureLine() const {
        std::string shown = playlist;
        std::replace(shown.begin(), shown.end(), '/', '\\');
        return "dorvane: Cannot create file M:\\" + shown + ". (" + tree.path(playlist).string() + ": " +
               GetParam().reason + ")\n";
    }

    std::string playlist;
};

TEST_P(UnwritablePlaylist, KeepingGoingReportsTheFolderWritesTheRestAndEndsWithThree) {
    // With --keep-going a failed folder is reported, counted and passed over, and the run ends
    // with 3 and not 0 or 1.
    EXPECT_EQ(run({"list-one", "--keep-going", "M:\\Music"}), 3);
    EXPECT_EQ(errors.text(), failureLine() + "dorvane: 1 folder was passed over\n");
    EXPECT_EQ(tree.read("Music/Zed/Zed.m3u"), "z.mp3\r\n") << "the folders after it are written";
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.mp3\r\n");
    // The group playlist lists the failing folder's name nowhere, since its playlist was never
    // made.
    EXPECT_EQ(tree.read("Music/Music.m3u"), testing::groupPlaylistText({"Jazz", "Rock", "Zed"}))
        << "the group playlist leaves out the playlist that is not there";
    EXPECT_NE(output.text().find(" --> M:\\Music\\Music.m3u\n"), std::string::npos) << output.text();
    std::string shown = "M:\\" + playlist;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    // The log marks the playlist "Not saved" right after its file count, so a reader does not take
    // it as written.
    EXPECT_NE(output.text().find(" Files listed\nNot saved: " + shown + "\n"), std::string::npos)
        << "the log does not let the playlist read as written: " << output.text();
}

TEST_P(UnwritablePlaylist, WithoutKeepingGoingTheFirstErrorEndsTheCommand) {
    EXPECT_EQ(run({"list-one", "M:\\Music"}), 1);
    EXPECT_EQ(errors.text(), failureLine());
    EXPECT_FALSE(tree.exists("Music/Zed/Zed.m3u"));
    // Music.m3u holds only the root folder's own file, so the root is saved before its subfolders
    // and the run stops before the group save.
    EXPECT_EQ(tree.read("Music/Music.m3u"), "01 Intro.mp3\r\n") << "no group playlist";
}

// The name generator turns each row's name into the test's suffix, such as FifoAtThePlaylistName.
INSTANTIATE_TEST_SUITE_P(
    Playlists, UnwritablePlaylist,
    ::testing::Values(UnwritableRow{"FifoAtThePlaylistName", "Live", "a FIFO"},
                      UnwritableRow{"NameTooLong", std::string(252, 'n'), "File name too long"}),
    [](const ::testing::TestParamInfo<UnwritableRow>& row) { return std::string(row.param.name); });

TEST_F(CommandLine, KeepingGoingCountsAFolderOnceAndLogsNoGroupPlaylistThatFailed) {
    // The walked folder's own playlist and its group playlist share the name: both fail.
    mkfifo(tree.path("Music/Music.m3u").c_str(), 0600);
    // A FIFO at Music.m3u makes both the root's own save and the group save fail at the same name.
    EXPECT_EQ(run({"list-one", "--keep-going", "M:\\Music"}), 3);
    const std::string failure = "dorvane: Cannot create file M:\\Music\\Music.m3u. (" +
                                tree.path("Music/Music.m3u").string() + ": a FIFO)\n";
    // Two error lines but a count of one, since both failures belong to the same folder.
    EXPECT_EQ(errors.text(), failure + failure + "dorvane: 1 folder was passed over\n");
    std::string log = MusicLog.substr(0, MusicLog.find(" --> ")) + "\n";
    // The "Not saved" line goes right before the first Jazz line, where the root folder's log
    // entry ends.
    log.insert(log.find("M:\\Music\\Jazz"), "Not saved: M:\\Music\\Music.m3u\n");
    EXPECT_EQ(output.text(), log);
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.mp3\r\n");
}

// The one folder a failing disk hides: opening it answers EIO.
std::string unreadableFolder;
// Stands in for openat: opening any directory entry named "Rock" fails with EIO, and every other
// open goes to the real call.
int openatUnlessUnreadable(int folderFd, const char* name, int flags, mode_t mode) {
    if (std::string_view(name) == "Rock" && (flags & O_DIRECTORY) != 0) {
        errno = EIO;
        return -1;
    }
    return ::openat(folderFd, name, flags, mode);
}

// Zed and Rock/Live let the test see that the walk goes on after Rock and that nothing below Rock
// is reached.
TEST_F(CommandLine, KeepingGoingPassesOverASubfolderThatCannotBeRead) {
    tree.file("Music/Zed/z.mp3");
    tree.file("Music/Rock/Live/l.mp3");
    unreadableFolder = tree.path("Music/Rock").string();
    platform::SystemCalls calls = platform::SystemCalls::real();
    // Only openat is swapped; every other call in SystemCalls stays the real one.
    calls.openat = openatUnlessUnreadable;
    platform::DriveMapping drive;
    drive.info.letter = 'M';
    drive.hostRoot = tree.root().string();
    const ProgramStreams streams{output.get(), errors.get(), false};
    // Builds the same M: drive over the tree's root as the fixture does, but through the hooked
    // calls.
    const int code = runCommandLine(std::vector<std::string_view>{"list-all", "--keep-going", "M:\\Music"},
                                    [&]() -> std::unique_ptr<platform::FileSystem> {
                                        return std::make_unique<platform::PosixFileSystem>(
                                            std::vector<platform::DriveMapping>{drive}, tree.root().string(), calls);
                                    },
                                    streams);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(errors.text(), "dorvane: I/O error 1117. (" + unreadableFolder + ": Input/output error)\n"
                             "dorvane: 1 folder was passed over\n");
    EXPECT_EQ(tree.read("Music/Zed/Zed.m3u"), "z.mp3\r\n") << "the walk went on with the next subfolder";
    EXPECT_FALSE(tree.exists("Music/Rock/Live/Live.m3u"));
}

// A standard output that takes a number of lines and then fails as a device does.
class FailingStream {
public:
    // fopencookie, a glibc extension, gives a write-only FILE whose bytes go to write; the read,
    // seek and close functions are null.
    FailingStream(int linesTaken, int errorNumber) : linesLeft_(linesTaken), errorNumber_(errorNumber) {
        file_ = fopencookie(this, "w", {nullptr, &FailingStream::write, nullptr, nullptr});
        // Line buffering makes the stream pass each line to write when its newline arrives, so
        // linesLeft counts lines as the program prints them.
        std::setvbuf(file_, nullptr, _IOLBF, BUFSIZ);
    }
    ~FailingStream() { std::fclose(file_); }
    FailingStream(const FailingStream&) = delete;
    FailingStream& operator=(const FailingStream&) = delete;

    std::FILE* get() const { return file_; }
    const std::string& taken() const { return taken_; }

private:
    // Takes a block and counts its newlines while linesLeft is above zero; once the count is used
    // up, every write fails with the chosen errno. With linesTaken 2 and single-line writes, the
    // first two lines are kept and the third fails.
    static ssize_t write(void* cookie, const char* bytes, std::size_t size) {
        auto& self = *static_cast<FailingStream*>(cookie);
        const std::string_view text(bytes, size);
        if (self.linesLeft_ <= 0) {
            errno = self.errorNumber_;
            return -1;
        }
        self.taken_.append(text);
        // A block holding several lines uses up that many at once, so linesLeft can go below zero.
        self.linesLeft_ -= static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        return static_cast<ssize_t>(size);
    }

    std::FILE* file_;
    int linesLeft_;
    int errorNumber_;
    std::string taken_;
};

struct OutputFailureRow {
    const char* name;
    int linesTaken;
    int errorNumber;
    int exitCode;
    std::string message;
    // True when the run saved the root folder's playlist before the lost line stopped it.
    bool musicWritten;  // the save that followed the last line written
};

class OutputFailure : public CommandLine, public ::testing::WithParamInterface<OutputFailureRow> {};

// Each row decides how many lines standard output takes and the errno it fails with after that.
TEST_P(OutputFailure, StopsTheWalkAfterTheSaveInProgressAndReportsOnce) {
    const OutputFailureRow& row = GetParam();
    FailingStream failing(row.linesTaken, row.errorNumber);
    const ProgramStreams streams{failing.get(), errors.get(), false};
    const int code = runCommandLine(std::vector<std::string_view>{"list-one", "M:\\Music"},
                                    [this] { return testing::fileSystemOnTree(tree); }, streams);
    EXPECT_EQ(code, row.exitCode);
    EXPECT_EQ(errors.text(), row.message);
    // What the stream took must be a prefix of the log, so nothing was printed out of order before
    // the failure.
    EXPECT_EQ(failing.taken(), MusicLog.substr(0, failing.taken().size()));
    // The root's and Jazz's saves go together: with no line taken neither is written, and with two
    // lines taken both are, but Rock never is.
    EXPECT_EQ(tree.exists("Music/Music.m3u"), row.musicWritten);
    if (row.musicWritten) {
        EXPECT_EQ(tree.read("Music/Music.m3u"), "01 Intro.mp3\r\n") << "the folder's own, not the group";
    }
    // The log is printed between folders: the folder whose line was lost ends its save, and the
    // walk stops there.
    EXPECT_EQ(tree.exists("Music/Jazz/Jazz.m3u"), row.musicWritten);
    EXPECT_FALSE(tree.exists("Music/Rock/Rock.m3u")) << "the walk went on past the lost line";
}

// The group's line comes after the last folder, so it is shown as the command ends: a failure
// there is still reported once, after every playlist was written.
TEST_F(CommandLine, ALogLostAtTheGroupLineIsReportedOnceTheWalkIsDone) {
    // Six lines is everything before the group line, as the check on taken() shows, so the failure
    // lands at the group's " --> " line.
    FailingStream failing(6, EIO);
    const ProgramStreams streams{failing.get(), errors.get(), false};
    const int code = runCommandLine(std::vector<std::string_view>{"list-one", "M:\\Music"},
                                    [this] { return testing::fileSystemOnTree(tree); }, streams);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(errors.text(), "dorvane: standard output: Input/output error\n");
    // The stream holds every folder line, so all playlists were saved before the loss was seen.
    EXPECT_EQ(failing.taken(), MusicLog.substr(0, MusicLog.find(" --> ")));
    EXPECT_EQ(tree.read("Music/Music.m3u"), "Jazz/Jazz.m3u\r\nRock/Rock.m3u\r\n");
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.mp3\r\n");
}

// EPIPE ends with 141, which is 128 plus SIGPIPE's number 13, and nothing is written to standard
// error.
INSTANTIATE_TEST_SUITE_P(
    Streams, OutputFailure,
    ::testing::Values(
        OutputFailureRow{"DiskFullAtTheFirstLine", 0, ENOSPC, 1, "dorvane: standard output: No space left on device\n", false},
        OutputFailureRow{"DeviceErrorAfterTheFirstFolder", 2, EIO, 1, "dorvane: standard output: Input/output error\n", true},
        OutputFailureRow{"ReaderGoneIsQuietAndEndsAsSigpipeWould", 2, EPIPE, 141, "", true}),
    [](const ::testing::TestParamInfo<OutputFailureRow>& row) { return std::string(row.param.name); });

// The tree's root as drive M:, reached through these system calls.
form::SystemFactory fileSystemThrough(const TempTree& tree, platform::SystemCalls calls) {
    // The lambda keeps a reference to tree, so the tree must outlive every call of the returned
    // factory; calls is copied in.
    return [&tree, calls]() -> std::unique_ptr<platform::FileSystem> {
        platform::DriveMapping drive;
        drive.info.letter = 'M';
        // canonical gives the host root with no symbolic links or relative parts.
        drive.hostRoot = std::filesystem::canonical(tree.root()).string();
        return std::make_unique<platform::PosixFileSystem>(std::vector<platform::DriveMapping>{drive},
                                                           drive.hostRoot, calls);
    };
}

// A folder on a slow share: each read of its entries takes a few screen frames, so every
// folder's progress is drawn in a pass of its own and the last pass brings only the lines
// after the last folder, the group's " --> " and the blank line.
ssize_t slowFolderRead(int folderFd, void* buffer, size_t size) {
    // Reads the folder with the real getdents and sleeps 60 ms only after a read that returned
    // entries; the read at the end of the folder returns 0 and does not wait.
    const ssize_t got = platform::SystemCalls::real().getdents(folderFd, buffer, size);
    if (got > 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    return got;
}

// The log and the progress share one terminal, so the screen must end with the log lines and the
// totals line, with no half-drawn progress left.
TEST_F(CommandLine, ATerminalSharedWithTheLogEndsOnTheTotalsLineWhenTheFoldersAreSlow) {
    Terminal terminal;
    ASSERT_TRUE(terminal.opened);
    // As the program's own streams on a terminal: the log a line at a time, errors unbuffered.
    std::FILE* log = fdopen(dup(terminal.device), "w");
    std::FILE* messages = fdopen(dup(terminal.device), "w");
    ASSERT_TRUE(log != nullptr && messages != nullptr);
    // The log is line buffered and the messages unbuffered, like the program's own streams on a
    // terminal.
    std::setvbuf(log, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(messages, nullptr, _IONBF, 0);
    platform::SystemCalls calls = platform::SystemCalls::real();
    calls.getdents = slowFolderRead;
    // Both stream flags are set, as for a program whose two streams are the same terminal.
    const ProgramStreams streams{log, messages, true, true};
    const int code =
        runCommandLine(std::vector<std::string_view>{"list-one", "M:\\Music"}, fileSystemThrough(tree, calls), streams);
    // Closing both streams flushes them before the screen is read.
    std::fclose(log);
    std::fclose(messages);
    const std::string drawn = terminal.drawnAfterEnd();

    EXPECT_EQ(code, 0);
    // The expected screen is the log, line by line, then the totals line the progress left at the
    // end.
    std::vector<std::string> expected = linesOf(MusicLog);
    expected.push_back("3 Directories processed, 4 Files listed...");
    EXPECT_EQ(screenLines(drawn), expected) << drawn;
}

// Another program makes each folder's playlist, writable, while the walk saves there: at the
// first file the save makes in the folder, which is the playlist itself or its temporary.
std::set<std::string> foldersWithTheirPlaylist;

// Stands in for openat: at the first create in each folder it makes that folder's playlist with
// O_EXCL, then performs the create the program asked for.
int openAfterAnotherMadeThePlaylist(int folderFd, const char* name, int flags, mode_t mode) {
    if ((flags & O_CREAT) != 0) {
        std::error_code unreadable;
        // /proc/self/fd gives the path of the folder descriptor, on Linux; if it cannot be read,
        // nothing is planted.
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folderFd), unreadable);
        // insert's second is true only for a folder not seen before, so each folder is planted at
        // most once.
        if (!unreadable && foldersWithTheirPlaylist.insert(folder.string()).second) {
            const std::string playlist = folder.filename().string() + ".m3u";
            // O_EXCL leaves a playlist that is already there untouched; then fd is negative and
            // nothing is written.
            const int fd = ::openat(folderFd, playlist.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                const bool written = ::write(fd, "theirs\r\n", 8) == 8;
                ::close(fd);
                if (!written) return -1;
            }
        }
    }
    // Runs after planting, so the program's own create meets the playlist the other program made.
    return ::openat(folderFd, name, flags, mode);
}

// The run must replace each planted playlist with its own bytes, log as usual and end with 0.
TEST_F(CommandLine, PlaylistsAnotherProgramMadeMeanwhileAreReplacedAndTheRunEndsWithZero) {
    foldersWithTheirPlaylist.clear();
    platform::SystemCalls calls = platform::SystemCalls::real();
    calls.openat = openAfterAnotherMadeThePlaylist;
    const ProgramStreams streams{output.get(), errors.get(), false};
    EXPECT_EQ(runCommandLine(std::vector<std::string_view>{"list-one", "M:\\Music"}, fileSystemThrough(tree, calls),
                             streams),
              0);
    EXPECT_EQ(errors.text(), "");
    EXPECT_EQ(output.text(), MusicLog);
    // Three folders, the root, Jazz and Rock, each got a playlist from the other program.
    EXPECT_EQ(foldersWithTheirPlaylist.size(), 3u) << "a playlist appeared in each folder saved to";
    EXPECT_EQ(tree.read("Music/Music.m3u"), testing::groupPlaylistText({"Jazz", "Rock"}));
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Jazz/Jazz.m3u"), "a.mp3\r\nb.mp3\r\n");
}

// Standard output that has the whole run log once the run's last line is written, and then
// stops the program with a signal, as cron, systemd or a closing session would.
class StopAtTheLastLine {
public:
    // The stream is line buffered like FailingStream, so each line reaches write when its newline
    // is written.
    StopAtTheLastLine(std::string wholeLog, int signal) : wholeLog_(std::move(wholeLog)), signal_(signal) {
        file_ = fopencookie(this, "w", {nullptr, &StopAtTheLastLine::write, nullptr, nullptr});
        std::setvbuf(file_, nullptr, _IOLBF, BUFSIZ);
    }
    ~StopAtTheLastLine() { std::fclose(file_); }
    StopAtTheLastLine(const StopAtTheLastLine&) = delete;
    StopAtTheLastLine& operator=(const StopAtTheLastLine&) = delete;

    std::FILE* get() const { return file_; }

private:
    // Appends each block and raises the signal the moment the bytes taken equal the whole expected
    // log, so the stop comes right after the run's last line and not before.
    static ssize_t write(void* cookie, const char* bytes, std::size_t size) {
        auto& self = *static_cast<StopAtTheLastLine*>(cookie);
        self.taken_.append(bytes, size);
        // raise runs the handler in this thread before write returns.
        if (self.taken_ == self.wholeLog_) std::raise(self.signal_);
        return static_cast<ssize_t>(size);
    }

    std::string wholeLog_;
    int signal_;
    std::FILE* file_;
    std::string taken_;
};

// Exit statuses of a child the signal did not stop as it should.
constexpr int NotStopped = 200;
// Marks a child that could not point its standard error at the captured file; like NotStopped, it
// cannot be 128 plus any of the tested signals.
constexpr int CannotPrepare = 201;

// The library a run stops after: every playlist it logs, with the bytes it must hold.
struct StoppedLibrary {
    // Names the row in test names and in failure messages.
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;  // made before the run
    const char* folder;
    std::string log;
    std::map<std::string, std::string> playlists;  // logged path to its bytes
};

// gtest calls PrintTo to show a parameter in failure messages, so a row shows as its label.
void PrintTo(const StoppedLibrary& row, std::ostream* out) { *out << row.label; }

// The group playlist lists each folder's playlist relative to Lib, with forward slashes and CRLF
// line ends.
const std::string GroupOfAAndB = "A/A.m3u\r\nB/B.m3u\r\n";

// Both libraries give the same log and the same expected bytes; the second starts with "old"
// playlists, so the saves replace existing files.
const StoppedLibrary stoppedLibraries[] = {
    // The group playlist is the run's last save and a new file.
    {"NewPlaylists",
     {{"Lib/A/a.mp3", ""}, {"Lib/B/b.mp3", ""}},
     "M:\\Lib",
     "M:\\Lib\\A\\A.m3u\n1 Files listed\nM:\\Lib\\B\\B.m3u\n1 Files listed\n --> M:\\Lib\\Lib.m3u\n\n",
     {{"M:\\Lib\\A\\A.m3u", "a.mp3\r\n"}, {"M:\\Lib\\B\\B.m3u", "b.mp3\r\n"}, {"M:\\Lib\\Lib.m3u", GroupOfAAndB}}},
    {"ReplacedPlaylists",
     {{"Lib/A/a.mp3", ""}, {"Lib/B/b.mp3", ""}, {"Lib/A/A.m3u", "old\r\n"}, {"Lib/B/B.m3u", "old\r\n"},
      {"Lib/Lib.m3u", "old\r\n"}},
     "M:\\Lib",
     "M:\\Lib\\A\\A.m3u\n1 Files listed\nM:\\Lib\\B\\B.m3u\n1 Files listed\n --> M:\\Lib\\Lib.m3u\n\n",
     {{"M:\\Lib\\A\\A.m3u", "a.mp3\r\n"}, {"M:\\Lib\\B\\B.m3u", "b.mp3\r\n"}, {"M:\\Lib\\Lib.m3u", GroupOfAAndB}}},
};

// Each case is a library combined with the signal its stream raises at the last line.
class StoppedAfterTheLastSave : public ::testing::TestWithParam<std::tuple<StoppedLibrary, int>> {};

// The stop handler the program installs, in a child stopped at its last write.
TEST_P(StoppedAfterTheLastSave, LeavesEveryPlaylistTheRunLoggedWhole) {
    // The fork comes after the tree is made, so parent and child work on the same files.
    const auto& [library, signal] = GetParam();
    TempTree tree;
    for (const auto& [path, bytes] : library.files) tree.file(path, bytes);
    CapturedStream errors;

    // The signal ends the child process, so the run happens in a child and the parent checks its
    // exit and the files left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Sets the three signals back to their default handling in the child before the program's
        // stop handler is installed.
        for (const int stop : {SIGINT, SIGTERM, SIGHUP}) std::signal(stop, SIG_DFL);
        // Points the child's file descriptor 2 at the captured file, so a message written straight
        // to standard error lands there too.
        if (dup2(fileno(errors.get()), STDERR_FILENO) < 0) _exit(CannotPrepare);
        // Installs the stop handler for the three signals with the program's name, as the program
        // does at startup.
        platform::stopCleanlyOn({SIGINT, SIGTERM, SIGHUP}, "dorvane");
        StopAtTheLastLine output(library.log, signal);
        const ProgramStreams streams{output.get(), errors.get(), false};
        runCommandLine(std::vector<std::string_view>{"list-one", library.folder},
                       [&tree] { return testing::fileSystemOnTree(tree); }, streams);
        // Reached only if the run returns without being stopped; _exit skips the exit handlers and
        // destructors the child shares with the parent's test run.
        _exit(NotStopped);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The handler must end the child by exiting, not let the signal kill it.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // The exit status is 128 plus the signal's number, so SIGINT gives 130, SIGTERM 143 and SIGHUP
    // 129.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(errors.text().rfind("dorvane: stopped by signal " + std::to_string(signal) + " in ", 0), 0u)
        << errors.text();

    for (const auto& [logged, bytes] : library.playlists) {
        SCOPED_TRACE(logged);
        EXPECT_NE(library.log.find(logged + "\n"), std::string::npos) << "the run logs it";
        // Drops the three characters "M:\" and turns backslashes into slashes, so "M:\Lib\A\A.m3u"
        // becomes "Lib/A/A.m3u".
        std::string relative = logged.substr(3);
        std::replace(relative.begin(), relative.end(), '\\', '/');
        ASSERT_TRUE(tree.exists(relative));
        EXPECT_EQ(tree.read(relative), bytes);
    }
    // No entry under Lib may have a name beginning with a dot, so the stop left no hidden file
    // behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.path("Lib")))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
}

// Combine gives two libraries times three signals, six cases.
INSTANTIATE_TEST_SUITE_P(Stops, StoppedAfterTheLastSave,
                         ::testing::Combine(::testing::ValuesIn(stoppedLibraries),
                                            ::testing::Values(SIGINT, SIGTERM, SIGHUP)),
                         [](const ::testing::TestParamInfo<std::tuple<StoppedLibrary, int>>& row) {
                             // Names each case after the library's label and the signal, such as
                             // NewPlaylistsThenHangUp.
                             const int signal = std::get<1>(row.param);
                             return std::string(std::get<0>(row.param).label) +
                                    (signal == SIGINT ? "ThenInterrupt" : signal == SIGTERM ? "ThenTerminate" : "ThenHangUp");
                         });

}  // namespace
}  // namespace dorvane::cli

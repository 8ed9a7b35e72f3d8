#include "app/cli/CommandLineProgram.h"

#include "platform/Errors.h"
#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dorvane::cli {
namespace {

using testing::TempTree;

// What a stream held once the program was done with it.
class CapturedStream {
public:
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() { std::fclose(file_); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* get() const { return file_; }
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

const std::string MusicLog = "M:\\Music\\Music.m3u\n2 Files listed\nM:\\Music\\Jazz\\Jazz.m3u\n0 Files listed\n"
                             "M:\\Music\\Rock\\Rock.m3u\n1 Files listed\n --> M:\\Music\\Music.m3u\n\n";

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        tree.file("Music/a.mp3");
        tree.file("Music/b.mp3");
        tree.folder("Music/Jazz");
        tree.file("Music/Rock/r.mp3");
    }

    int run(std::vector<std::string_view> arguments, bool terminal = false) {
        const ProgramStreams streams{output.get(), errors.get(), terminal};
        return runCommandLine(arguments, [this] { return testing::fileSystemOnTree(tree); }, streams);
    }

    TempTree tree;
    CapturedStream output;
    CapturedStream errors;
};

TEST_F(CommandLine, ListOnePrintsTheRunLogAndWritesWhatTheWindowWrites) {
    EXPECT_EQ(run({"list-one", "M:\\Music"}), 0);
    EXPECT_EQ(output.text(), MusicLog);
    EXPECT_EQ(errors.text(), "") << "no progress where no one watches a terminal";
    EXPECT_EQ(tree.read("Music/Music.m3u"), testing::groupPlaylistText({"Jazz", "Rock"}));
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Jazz/Jazz.m3u"), "");
}

TEST_F(CommandLine, AHostPathNamesTheSameFolder) {
    EXPECT_EQ(run({"list-one", tree.path("Music").string()}), 0);
    EXPECT_EQ(output.text(), MusicLog);
}

TEST_F(CommandLine, ADryRunPrintsTheSameLogAndWritesNothing) {
    EXPECT_EQ(run({"list-all", "M:\\Music", "--dry-run"}), 0);
    EXPECT_FALSE(tree.exists("Music/Rock/Rock.m3u"));
    EXPECT_FALSE(tree.exists("Music/Jazz/Jazz.m3u"));
    EXPECT_EQ(output.text(), " --> M:\\Music\\Jazz\\Jazz.m3u\n\n"
                             "M:\\Music\\Rock\\Rock.m3u\n1 Files listed\n --> M:\\Music\\Rock\\Rock.m3u\n\n");
}

TEST_F(CommandLine, ExtendedHeaderAndBackslashSeparatorWhenAskedFor) {
    EXPECT_EQ(run({"list-one", "--extm3u", "--separator", "\\", "M:\\Music"}), 0);
    EXPECT_EQ(tree.read("Music/Music.m3u"), "#EXTM3U\r\nJazz\\Jazz.m3u\r\nRock\\Rock.m3u\r\n");
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "#EXTM3U\r\nr.mp3\r\n");
    EXPECT_EQ(output.text(), MusicLog) << "the log is the window's whatever the files hold";
}

TEST_F(CommandLine, AnErrorIsWordedAsTheErrorBoxWordsItAndEndsWithOne) {
    tree.folder("Music/Rock/Rock.m3u");
    EXPECT_EQ(run({"list-one", "M:\\Music"}), 1);
    EXPECT_EQ(errors.text(), "Cannot create file M:\\Music\\Rock\\Rock.m3u.\n");
    EXPECT_EQ(output.text(), MusicLog.substr(0, MusicLog.find(" --> ")));
}

TEST_F(CommandLine, AFolderThatIsNotThereEndsWithOneAndWritesNothing) {
    EXPECT_EQ(run({"list-all", (tree.path("Music") / "Gone").string()}), 1);
    EXPECT_EQ(run({"list-all", "M:\\Gone"}), 1);
    EXPECT_EQ(output.text(), "");
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
}

TEST_F(CommandLine, ArgumentsItCannotReadEndWithTwoAndTheUsage) {
    EXPECT_EQ(run({"list-one"}), 2);
    EXPECT_EQ(errors.text().rfind("dorvane: a FOLDER is needed\nusage: dorvane list-one|list-all", 0), 0u) << errors.text();
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
}

TEST_F(CommandLine, HelpAndVersionGoToStandardOutput) {
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(output.text().rfind(std::string(ProgramVersion) + "\nusage: dorvane", 0), 0u) << output.text();
}

TEST_F(CommandLine, OnATerminalTheProgressLineIsRedrawnInPlaceAndEnded) {
    EXPECT_EQ(run({"list-one", "M:\\Music"}, true), 0);
    const std::string shown = errors.text();
    EXPECT_EQ(shown.front(), '\r');
    EXPECT_NE(shown.find("3 Directories processed, 3 Files listed...\x1b[K\n"), std::string::npos) << shown;
    EXPECT_EQ(output.text(), MusicLog);
}

TEST_F(CommandLine, ASettingItCannotReadEndsWithTwoBeforeAnythingIsWalked) {
    const ProgramStreams streams{output.get(), errors.get(), false};
    const int code = runCommandLine(std::vector<std::string_view>{"list-one", "M:\\Music"},
                                    []() -> std::unique_ptr<platform::FileSystem> {
                                        throw EConfigurationError("DORVANE_DRIVES: cannot read \"M=music\"");
                                    },
                                    streams);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(errors.text(), "Exception EConfigurationError in module dorvane.\nDORVANE_DRIVES: cannot read \"M=music\"\n");
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
}

}  // namespace
}  // namespace dorvane::cli

/*
 * Pins down LineBuffer, an ordered list of byte lines. text() ends each line with CRLF, while
 * line() and linesFrom() return at most the first 4096 bytes of a line. assign() copies a listing
 * in place of everything held, and clear, append and assign notify subscribers of rebuilds and
 * appends.
 */
#include "playlist/LineBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvane::playlist {
namespace {

TEST(LineBuffer, TextIsEveryLineFollowedByCrLf) {
    LineBuffer buffer;
    EXPECT_EQ(buffer.text(), "");
    buffer.append("a.mp3");
    buffer.append("b.mp3");
    EXPECT_EQ(buffer.text(), "a.mp3\r\nb.mp3\r\n");
}

TEST(LineBuffer, AppendingTheEmptyTextAddsAnEmptyLine) {
    LineBuffer buffer;
    // append returns the new line's index; an empty line still counts and still gets its CRLF.
    EXPECT_EQ(buffer.append(""), 0);
    EXPECT_EQ(buffer.count(), 1);
    EXPECT_EQ(buffer.text(), "\r\n");
}

TEST(LineBuffer, ReplaceTakesTheListingAsItIsAndDropsWhatWasThere) {
    LineBuffer buffer({"None"});
    std::vector<std::string> listing{"[.]", "[..]", "[Rock]", std::string(200, 'x')};
    buffer.assign(listing);
    // Clearing the source after assign shows that the buffer holds its own copies.
    listing.clear();
    ASSERT_EQ(buffer.count(), 4);
    EXPECT_EQ(buffer.line(2), "[Rock]");
    EXPECT_EQ(buffer.line(3), std::string(200, 'x'));
    buffer.assign({});
    EXPECT_EQ(buffer.count(), 0);
    EXPECT_EQ(buffer.text(), "");
}

TEST(LineBuffer, ReadingOutsideTheLinesGivesTheEmptyText) {
    LineBuffer buffer({"one"});
    EXPECT_EQ(buffer.line(1), "");
    EXPECT_EQ(buffer.line(-1), "");
    EXPECT_EQ(buffer.line(100), "");
}

TEST(LineBuffer, ReadingALineGivesAtMostItsFirst4096Bytes) {
    LineBuffer buffer;
    buffer.append(std::string(5000, 'n'));
    EXPECT_EQ(buffer.line(0), std::string(4096, 'n'));
    // text() is not capped: 5000 bytes plus CRLF give 5002.
    EXPECT_EQ(buffer.text().size(), 5002u);
}

TEST(LineBuffer, LinesFromAnIndexAreWhatAViewAddsAfterWhatItShows) {
    LineBuffer buffer({"one", "", std::string(5000, 'n')});
    const struct {
        const char* name;
        int first;
        std::string added;
    } cases[] = {
        {"AllLinesWithNoSeparatorBefore", 0, "one\r\n\r\n" + std::string(4096, 'n')},
        {"ALaterLineAfterASeparator", 1, "\r\n\r\n" + std::string(4096, 'n')},
        {"NothingPastTheEnd", 3, ""},
    };
    for (const auto& row : cases) EXPECT_EQ(buffer.linesFrom(row.first, "\r\n"), row.added) << row.name;
    EXPECT_EQ(LineBuffer({"a", "b"}).linesFrom(0, "\n"), "a\nb");
}

TEST(LineBuffer, ClearEmptiesAndTellsTheViewOnlyWhenSomethingWent) {
    LineBuffer buffer({"None"});
    std::vector<std::string> told;
    const Subscription rebuilt = buffer.whenRebuilt([&] { told.emplace_back("rebuilt"); });
    const Subscription appended = buffer.whenAppended([&](int index) { told.push_back("appended " + std::to_string(index)); });
    // The first clear rebuilds; the second finds nothing to remove and stays silent.
    buffer.clear();
    buffer.clear();
    buffer.append("x");
    buffer.assign({"a", "b"});
    EXPECT_EQ(buffer.count(), 2);
    EXPECT_EQ(told, (std::vector<std::string>{"rebuilt", "appended 0", "rebuilt"}));
}

TEST(LineBuffer, BytesAreKeptUnconverted) {
    LineBuffer buffer;
    buffer.append("caf\xE9 \x81\xFF.mp3");
    EXPECT_EQ(buffer.line(0), "caf\xE9 \x81\xFF.mp3");
}

}  // namespace
}  // namespace dorvane::playlist

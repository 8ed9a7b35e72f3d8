/*
 * Tests clientScrollBarsFor, which takes the controls' extent, the client area without bars and
 * the two bar thicknesses, and gives each axis a content size and a page size. The rows show that
 * content is always the controls' size, that a bar shows once its page is smaller than its
 * content, and that the page shrinks by the other bar's thickness when that bar shows. For
 * example, a 610 x 419 client is one pixel narrower than 611, so the horizontal bar shows and the
 * height drops to 402. That is below 413, so the vertical bar shows too and the width drops to
 * 593.
 */
#include "app/form/ClientScrollBars.h"
#include "app/form/ControlTable.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dorvane::form {

// Lets gtest print a ClientScrollBars readably when an EXPECT_EQ on it fails.
void PrintTo(const ClientScrollBars& bars, std::ostream* out) {
    *out << "horizontal page " << bars.horizontal.page << " of " << bars.horizontal.content << ", vertical page "
         << bars.vertical.page << " of " << bars.vertical.content;
}

namespace {

// The extent the controls need, which is the content size of both bars (611 x 413, going by the
// rows below).
constexpr Extent Controls{ControlsWidth, ControlsHeight};
constexpr Extent ClassicBars{17, 17};

struct ScrollRow {
    const char* name;
    Extent client;  // without bars
    // The width is the vertical bar's thickness and is taken from the page width; the height is
    // the horizontal bar's thickness. The 20 x 15 row shows this: 610 - 20 = 590 and 419 - 15 =
    // 404.
    Extent bars;
    int pageWidth;
    int pageHeight;
    bool horizontalShown;
    bool verticalShown;
};

// Failing rows are printed by their names.
void PrintTo(const ScrollRow& row, std::ostream* out) { *out << row.name; }

class ClientScrollBarsRows : public ::testing::TestWithParam<ScrollRow> {};

TEST_P(ClientScrollBarsRows, PagesComeFromTheClientLessTheOtherBar) {
    const ScrollRow& row = GetParam();
    const ClientScrollBars bars = clientScrollBarsFor(Controls, row.client, row.bars);
    EXPECT_EQ(bars, (ClientScrollBars{{ControlsWidth, row.pageWidth}, {ControlsHeight, row.pageHeight}}));
    EXPECT_EQ(bars.horizontal.shown(), row.horizontalShown);
    EXPECT_EQ(bars.vertical.shown(), row.verticalShown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClientScrollBarsRows,
    ::testing::Values(
        // 620 x 446 outer leaves 612 x 419 of client in a Windows frame.
        ScrollRow{"TheClientOfTheOpeningWindowHoldsTheControls", {612, 419}, ClassicBars, 612, 419, false, false},
        ScrollRow{"AClientExactlyTheControlsSizeNeedsNoBar", {611, 413}, ClassicBars, 611, 413, false, false},
        ScrollRow{"OnePixelTooNarrowAndTheHorizontalBarTakesTheHeightToo", {610, 419}, ClassicBars, 593, 402, true,
                  true},
        ScrollRow{"NarrowButTallEnoughForTheHorizontalBar", {400, 600}, ClassicBars, 400, 583, true, false},
        ScrollRow{"LowButWideEnoughForTheVerticalBar", {700, 300}, ClassicBars, 683, 300, false, true},
        ScrollRow{"TheVerticalBarBesideTheControlsExactlyLeavesNoHorizontalOne", {628, 412}, ClassicBars, 611, 412,
                  false, true},
        // 620 x 300 outer: the vertical bar takes 17 of the width and so calls for the horizontal one.
        ScrollRow{"LowWindowOfFullWidthGetsBothBars", {612, 273}, ClassicBars, 595, 256, true, true},
        // 400 x 446 outer: the horizontal bar takes 17 of the height and so calls for the vertical one.
        ScrollRow{"NarrowWindowOfFullHeightGetsBothBars", {392, 419}, ClassicBars, 375, 402, true, true},
        ScrollRow{"EachBarTakesItsOwnThickness", {610, 419}, Extent{20, 15}, 590, 404, true, true},
        ScrollRow{"ANoClientAreaShowsNothingAndScrollsAllTheWay", {0, 0}, ClassicBars, 0, 0, true, true},
        ScrollRow{"AClientSmallerThanTheBarsGivesEmptyPages", {10, 10}, ClassicBars, 0, 0, true, true}),
    [](const ::testing::TestParamInfo<ScrollRow>& row) { return std::string(row.param.name); });

TEST(ClientScrollBars, AtTheLastPositionTheControlsFarEdgesMeetTheClientsEdges) {
    // 400 x 446 outer: the run log's right edge and cursdl's, at 611, come to the page's edge.
    const ClientScrollBars narrow = clientScrollBarsFor(Controls, {392, 419}, ClassicBars);
    // The last position is content less page: 611 - 375 = 236 and 413 - 402 = 11.
    EXPECT_EQ(narrow.horizontal.lastPosition(), 611 - 375);
    EXPECT_EQ(narrow.vertical.lastPosition(), 413 - 402);
    const ClientScrollBars roomy = clientScrollBarsFor(Controls, {612, 419}, ClassicBars);
    // When the page is not smaller than the content, nothing scrolls and the last position is 0.
    EXPECT_EQ(roomy.horizontal.lastPosition(), 0);
    EXPECT_EQ(roomy.vertical.lastPosition(), 0);
}

}  // namespace
}  // namespace dorvane::form

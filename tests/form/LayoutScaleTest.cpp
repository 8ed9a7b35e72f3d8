/*
 * Tests LayoutScale, which turns the desktop font size into a factor for the control table's
 * lengths. At 9 points or less, or for a negative or not-a-number size, the factor is 1. Above 9
 * points it is the size divided by the design size of 8, up to LargestScaledFontPoints / 8 for
 * huge or infinite sizes. scaled rounds a table length to whole pixels, and tableLengthHolding
 * maps pixels back to table lengths.
 */
#include "app/form/ControlTable.h"
#include "app/form/LayoutScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dorvane::form {
namespace {

struct FontRow {
    const char* name;
    double points;
    double factor;
};

class LayoutScaleForFontTest : public ::testing::TestWithParam<FontRow> {};

TEST_P(LayoutScaleForFontTest, TakesTheFactorOfTheDesktopFont) {
    EXPECT_DOUBLE_EQ(LayoutScale::forDesktopFont(GetParam().points).factor(), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, LayoutScaleForFontTest,
    ::testing::Values(FontRow{"DesignFontKeepsTheTable", 8, 1}, FontRow{"QtsOwnDefaultKeepsTheTable", 9, 1},
                      FontRow{"SmallerFontNeverShrinksIt", 6, 1}, FontRow{"UnknownSizeKeepsTheTable", -1, 1},
                      FontRow{"NotANumberKeepsTheTable", std::numeric_limits<double>::quiet_NaN(), 1},
                      FontRow{"JustAboveTheDefaultScalesAgainstTheDesignFont", 9.5, 9.5 / 8},
                      FontRow{"SixteenPointsDoubles", 16, 2}, FontRow{"TenPointsIsAQuarterMore", 10, 1.25},
                      FontRow{"HugeFontStopsAtTheLargest", 1e300, LargestScaledFontPoints / 8},
                      FontRow{"InfiniteFontStopsAtTheLargest", std::numeric_limits<double>::infinity(), LargestScaledFontPoints / 8}),
    [](const ::testing::TestParamInfo<FontRow>& row) { return std::string(row.param.name); });

TEST(LayoutScaleTest, IdentityGivesTheTableExactly) {
    const LayoutScale identity = LayoutScale::forDesktopFont(9);
    EXPECT_TRUE(identity.isIdentity());
    for (const ControlDescription& control : controlTable()) {
        EXPECT_EQ(identity.scaled(control.left), control.left) << control.name;
        EXPECT_EQ(identity.scaled(control.width), control.width) << control.name;
        // At factor 1 the conversion back gives the same length, so the table's widths need no
        // rounding allowance.
        EXPECT_EQ(identity.tableLengthHolding(control.width), control.width) << control.name;
    }
}

TEST(LayoutScaleTest, RoundsToTheNearestPixelHalvesAwayFromZero) {
    // 10 points gives a factor of 10 / 8 = 1.25.
    const LayoutScale quarterMore = LayoutScale::forDesktopFont(10);
    EXPECT_EQ(quarterMore.scaled(13), 16);  // 16.25
    EXPECT_EQ(quarterMore.scaled(11), 14);  // 13.75
    EXPECT_EQ(quarterMore.scaled(2), 3);    // 2.5
    // Halves go away from zero on both sides: -2.5 becomes -3.
    EXPECT_EQ(quarterMore.scaled(-2), -3);
    EXPECT_EQ(quarterMore.scaled(0), 0);
}

// A text measured in table lengths that fits a control's width fits the scaled control.
TEST(LayoutScaleTest, TextThatFitsInTableLengthsFitsOnTheScreen) {
    for (const double points : {9.25, 10.0, 11.0, 12.5, 16.0, 23.75}) {
        const LayoutScale scale = LayoutScale::forDesktopFont(points);
        for (const int tableWidth : {13, 97, 201, 396}) {
            int widest = 0;
            // Tries every pixel width up to five past the scaled width, keeping the widest that
            // still fits in tableWidth table lengths.
            for (int pixels = 1; pixels <= scale.scaled(tableWidth) + 5; ++pixels) {
                if (scale.tableLengthHolding(pixels) > tableWidth) continue;
                widest = pixels;
                EXPECT_LE(pixels, scale.scaled(tableWidth)) << points << " points, a width of " << tableWidth;
            }
            // and no more than the rounding of the control's width is given away
            EXPECT_GE(widest, scale.scaled(tableWidth) - 1) << points << " points, a width of " << tableWidth;
        }
    }
}

}  // namespace
}  // namespace dorvane::form

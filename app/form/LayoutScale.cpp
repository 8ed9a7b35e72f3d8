/*
 * Turns a desktop font size into a scale fraction in quarter points over the 8-point design size,
 * and applies it with integer rounding.
 */
#include "app/form/LayoutScale.h"

#include <algorithm>
#include <cmath>

namespace dorvane::form {
namespace {

// Point sizes are taken in quarter points: finer than any font dialog offers.
constexpr int QuartersPerPoint = 4;

}  // namespace

// 12 points gives 48/32, a factor of 1.5, and exactly 9 points gives the identity. A NaN size also
// gives the identity, and 100 points is taken as 72, giving 288/32.
LayoutScale LayoutScale::forDesktopFont(double points) {
    if (std::isnan(points) || points <= UnscaledFontPointsLimit) return {};
    const double taken = std::min(points, LargestScaledFontPoints);
    return {static_cast<int>(std::lround(taken * QuartersPerPoint)),
            static_cast<int>(DesignFontPoints) * QuartersPerPoint};
}

int LayoutScale::scaled(int tableLength) const {
    // Widened to long long so that a table length times a large numerator cannot overflow. At
    // 48/32, a length of 5 gives (240 + 16) / 32 = 8, with the half rounded up, and -5 gives -8.
    const long long product = static_cast<long long>(tableLength) * numerator_;
    const long long half = denominator_ / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator_ : -((-product + half) / denominator_));
}

int LayoutScale::tableLengthHolding(int length) const {
    // Zero and negative lengths are returned unchanged.
    if (length <= 0) return length;
    const long long product = static_cast<long long>(length) * denominator_;
    // Rounds up the exact inverse: 8 pixels at 48/32 gives 256 / 48 = 5.33, which becomes 6.
    return static_cast<int>((product + numerator_ - 1) / numerator_);
}

}  // namespace dorvane::form

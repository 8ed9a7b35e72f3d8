#pragma once

namespace dorvane::form {

// One factor on every length of the control table, as a fraction, rounded as a Windows
// MulDiv rounds: to the nearest pixel, halves away from zero.
class LayoutScale {
public:
    constexpr LayoutScale() = default;
    constexpr LayoutScale(int numerator, int denominator) : numerator_(numerator), denominator_(denominator) {}

    // The table was drawn for an 8-point font. Up to 9 points, Qt's own default where no desktop
    // sets one, that layout stands as it is; above, it grows as the font does against 8 points.
    static LayoutScale forDesktopFont(double points);

    // A length of the table at this scale.
    int scaled(int tableLength) const;
    // The shortest table length whose scaled length holds this many pixels, so that a text
    // measured in table lengths to fit a control fits it on the screen too.
    int tableLengthHolding(int length) const;
    bool isIdentity() const { return numerator_ == denominator_; }
    double factor() const { return static_cast<double>(numerator_) / denominator_; }

    bool operator==(const LayoutScale& other) const {
        return static_cast<long long>(numerator_) * other.denominator_ ==
               static_cast<long long>(other.numerator_) * denominator_;
    }

private:
    int numerator_ = 1;
    int denominator_ = 1;
};

inline constexpr double DesignFontPoints = 8;
inline constexpr double UnscaledFontPointsLimit = 9;
// Beyond this the window would no longer fit any screen; larger fonts are taken as this one.
inline constexpr double LargestScaledFontPoints = 72;

}  // namespace dorvane::form

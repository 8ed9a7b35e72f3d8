#pragma once

#include <QProxyStyle>

namespace dorvane::qtskin {

// The application's style, but a scrolling control's frame is drawn on whole device pixels at
// a fractional scale (1.5, 1.25): there the frame's right and bottom lines fall on the pixels
// the control's viewport rounds onto and paints over, and lines at a half-pixel offset are
// clipped away. At whole-number scales the frame is the style's own.
class DevicePixelFrameStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace dorvane::qtskin

#pragma once

#include "app/form/LayoutScale.h"

#include <QProxyStyle>

namespace dorvane::qtskin {

// The application's style, but a scrolling control's frame is drawn on whole device pixels at
// a fractional scale (1.5, 1.25): there the frame's right and bottom lines fall on the pixels
// the control's viewport rounds onto and paints over, and lines at a half-pixel offset are
// clipped away. At whole-number scales the frame is the style's own. Its scroll bars are as
// thick as the layout's scale makes the style's.
class DevicePixelFrameStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit DevicePixelFrameStyle(const form::LayoutScale& scale = {}) : scale_(scale) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    form::LayoutScale scale_;
};

}  // namespace dorvane::qtskin

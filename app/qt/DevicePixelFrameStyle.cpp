#include "app/qt/DevicePixelFrameStyle.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace dorvane::qtskin {
namespace {

// Where a widget lands in device pixels of its window: each edge rounded on its own, as the
// window system places the widgets inside the control too.
QRect devicePlaceOf(const QWidget& widget, qreal scale) {
    const QRect place(widget.mapTo(widget.window(), QPoint()), widget.size());
    return {QPoint(qRound(place.left() * scale), qRound(place.top() * scale)),
            QPoint(qRound((place.right() + 1) * scale) - 1, qRound((place.bottom() + 1) * scale) - 1)};
}

}  // namespace

void DevicePixelFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                          const QWidget* widget) const {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (element != PE_Frame || !widget || scale == std::floor(scale))
        return QProxyStyle::drawPrimitive(element, option, painter, widget);

    // The frame goes right around what the control's viewport and scroll bars cover, each line
    // one device pixel wide, so no rounding leaves a gap or paints over a line.
    const QRect own = devicePlaceOf(*widget, scale);
    QRect inner;
    for (const QObject* child : widget->children()) {
        const auto* part = qobject_cast<const QWidget*>(child);
        if (part && part->isVisibleTo(widget)) inner |= devicePlaceOf(*part, scale);
    }
    if (inner.isEmpty()) inner = own.adjusted(1, 1, -1, -1);
    const QRect frame = QRect(QPoint(std::max(own.left(), inner.left() - 1), std::max(own.top(), inner.top() - 1)),
                              QPoint(std::min(own.right(), inner.right() + 1), std::min(own.bottom(), inner.bottom() + 1)))
                            .translated(-own.topLeft());

    painter->save();
    painter->resetTransform();
    // Undone: the scale; kept: the control's place in the window, already in device pixels.
    painter->scale(1 / scale, 1 / scale);
    // Filled one-pixel bands, since a line through the undone scale lands a rounding off.
    const QColor outline = option->palette.window().color().darker(140);
    painter->fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), outline);
    painter->fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), outline);
    painter->fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), outline);
    painter->fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), outline);
    painter->restore();
}

int DevicePixelFrameStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int own = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_ScrollBarExtent ? scale_.scaled(own) : own;
}

}  // namespace dorvane::qtskin

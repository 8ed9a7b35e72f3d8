#include "app/qt/TwoStateCheckBox.h"

#include <QProxyStyle>

namespace dorvane::qtskin {
namespace {

// Fusion leaves 6 pixels between box and caption; the classic look of this window leaves
// about 3, without which "&Generate Files" does not fit its 97 pixels. Box and gap grow with
// the layout, as its caption does.
class CompactCaptionStyle : public QProxyStyle {
public:
    explicit CompactCaptionStyle(const form::LayoutScale& scale) : scale_(scale) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing) return scale_.scaled(3);
        const int own = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) return scale_.scaled(own);
        return own;
    }

private:
    form::LayoutScale scale_;
};

}  // namespace

TwoStateCheckBox::TwoStateCheckBox(const QString& caption, std::function<void()> onClick,
                                   const form::LayoutScale& scale, QWidget* parent)
    : QCheckBox(caption, parent), onClick_(std::move(onClick)) {
    auto* style = new CompactCaptionStyle(scale);
    style->setParent(this);
    setStyle(style);
    setTristate(false);
    setShortcut(QKeySequence());
}

}  // namespace dorvane::qtskin

#include "app/qt/TwoStateCheckBox.h"

#include <QProxyStyle>

namespace dorvane::qtskin {
namespace {

// Fusion leaves 6 pixels between box and caption; the classic look of this window leaves
// about 3, without which "&Generate Files" does not fit its 97 pixels.
class CompactCaptionStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

TwoStateCheckBox::TwoStateCheckBox(const QString& caption, std::function<void()> onClick, QWidget* parent)
    : QCheckBox(caption, parent), onClick_(std::move(onClick)) {
    auto* style = new CompactCaptionStyle;
    style->setParent(this);
    setStyle(style);
    setTristate(false);
    setShortcut(QKeySequence());
}

}  // namespace dorvane::qtskin

#include "app/qt/AcceleratorLabel.h"

#include "app/qt/DisplayText.h"

#include <QPainter>
#include <QStyle>

namespace dorvane::qtskin {

AcceleratorLabel::AcceleratorLabel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void AcceleratorLabel::setText(std::string_view text) {
    text_ = text;
    // A walk writes the label several times per folder; one repaint request shows the last text.
    if (!repaintRequested_) {
        repaintRequested_ = true;
        update();
    }
    emit textWritten();
}

void AcceleratorLabel::paintEvent(QPaintEvent*) {
    repaintRequested_ = false;
    QPainter painter(this);
    style()->drawItemText(&painter, rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), displayText(text_), QPalette::WindowText);
}

}  // namespace dorvane::qtskin

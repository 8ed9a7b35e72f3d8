#include "app/qt/AcceleratorLabel.h"

#include "app/qt/DisplayText.h"

#include <QAccessible>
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
    // A screen reader hears the text the label holds at the next pass of the event loop, not
    // each of the several a walk writes per folder.
    if (!announcementQueued_ && QAccessible::isActive()) {
        announcementQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { announceText(); }, Qt::QueuedConnection);
    }
    emit textWritten();
}

void AcceleratorLabel::announceText() {
    announcementQueued_ = false;
    if (text_ == announcedText_) return;
    announcedText_ = text_;
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void AcceleratorLabel::paintEvent(QPaintEvent*) {
    repaintRequested_ = false;
    QPainter painter(this);
    style()->drawItemText(&painter, rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), displayText(text_), QPalette::WindowText);
}

}  // namespace dorvane::qtskin

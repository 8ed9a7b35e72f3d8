#include "app/qt/SpokenNotice.h"

namespace dorvane::qtskin {

SpokenNotice::SpokenNotice(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void SpokenNotice::say(const QString& text) {
    // The reader hears a notice when it becomes visible: one already shown is hidden first.
    hide();
    text_ = text;
    show();
}

}  // namespace dorvane::qtskin

#include "app/qt/CommandButton.h"

namespace dorvane::qtskin {

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // Outside a dialog a push button takes Enter only as an auto-default button.
    setAutoDefault(true);
    setShortcut(QKeySequence());
}

}  // namespace dorvane::qtskin

#pragma once

#include <QPushButton>

namespace dorvane::qtskin {

// A push button that clicks on Space and on Enter. Its "&" letter is drawn underlined but
// registers no shortcut of its own: the window runs accelerators at once, without Qt's
// delayed animated click.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);
};

}  // namespace dorvane::qtskin

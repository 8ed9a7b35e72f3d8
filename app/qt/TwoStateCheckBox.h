#pragma once

#include <QCheckBox>

namespace dorvane::app {

// A check box that flips on Space and on a click. Its "&" letter is drawn underlined but
// registers no shortcut of its own, because the window's accelerator also moves the focus.
class TwoStateCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TwoStateCheckBox(const QString& caption, QWidget* parent = nullptr);
};

}  // namespace dorvane::app

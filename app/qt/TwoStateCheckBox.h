#pragma once

#include "app/form/LayoutScale.h"

#include <QCheckBox>

#include <functional>

namespace dorvane::qtskin {

// A two-state check box whose tick the form holds: a click asks the form to flip it, and the
// box shows what the form says. Its "&" letter is drawn underlined but registers no shortcut.
class TwoStateCheckBox : public QCheckBox {
    Q_OBJECT

public:
    TwoStateCheckBox(const QString& caption, std::function<void()> onClick, const form::LayoutScale& scale,
                     QWidget* parent);

protected:
    void nextCheckState() override { onClick_(); }

private:
    std::function<void()> onClick_;
};

}  // namespace dorvane::qtskin

#pragma once

#include <QWidget>

namespace dorvane::qtskin {

// An object a screen reader speaks as soon as it shows, wherever the focus is: Qt 6.4 has no
// announcement call, and Orca reads a notification when it appears. It draws nothing.
class SpokenNotice : public QWidget {
    Q_OBJECT

public:
    explicit SpokenNotice(QWidget* parent);

    const QString& text() const { return text_; }
    // Shows the notice again with this text, which a reader then says.
    void say(const QString& text);

private:
    QString text_;
};

}  // namespace dorvane::qtskin

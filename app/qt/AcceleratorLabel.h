#pragma once

#include <QWidget>

#include <string>
#include <string_view>

namespace dorvane::qtskin {

// A fixed-size label: "&" is not drawn and underlines the next character, "&&" shows one "&",
// and text wider than the label is clipped. It gives back exactly the bytes last set.
class AcceleratorLabel : public QWidget {
    Q_OBJECT

public:
    explicit AcceleratorLabel(QWidget* parent = nullptr);

    void setText(std::string_view text);
    const std::string& text() const { return text_; }

signals:
    // Every write, also one that repeats the text shown.
    void textWritten();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void announceText();

    std::string text_;
    bool repaintRequested_ = false;
    bool announcementQueued_ = false;
    std::string announcedText_;
};

}  // namespace dorvane::qtskin

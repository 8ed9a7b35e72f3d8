#pragma once

#include "playlist/LineBuffer.h"

#include <QWidget>

#include <string>
#include <vector>

namespace dorvane::app {

// A memo that is never shown: a line buffer the commands fill, read and save. It takes no focus.
class HiddenLineBufferMemo : public QWidget {
    Q_OBJECT

public:
    HiddenLineBufferMemo(std::vector<std::string> firstLines, QWidget* parent = nullptr);

    playlist::LineBuffer& lines() { return lines_; }
    const playlist::LineBuffer& lines() const { return lines_; }

private:
    playlist::LineBuffer lines_;
};

}  // namespace dorvane::app

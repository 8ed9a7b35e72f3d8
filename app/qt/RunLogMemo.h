#pragma once

#include "playlist/LineBuffer.h"

#include <QPlainTextEdit>

#include <string>
#include <vector>

namespace dorvane::app {

// The run log: shows its line buffer read-only, both scroll bars, no wrapping, and keeps the
// newest line in view. The user can select and copy; Tab moves on to the next control.
class RunLogMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    RunLogMemo(std::vector<std::string> firstLines, QWidget* parent = nullptr);

    playlist::LineBuffer& lines() { return lines_; }
    const playlist::LineBuffer& lines() const { return lines_; }

private:
    void showAllLines();
    void showAppendedLine(int index);
    void keepEndInView();

    playlist::LineBuffer lines_;
};

}  // namespace dorvane::app

#pragma once

#include "playlist/LineBuffer.h"

#include <QPlainTextEdit>

namespace dorvane::qtskin {

// The run log: shows the form's line buffer read-only, both scroll bars, no wrapping, and
// keeps the start of the newest line in view. The user can select and copy; Tab moves on.
class RunLogMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    RunLogMemo(playlist::LineBuffer& lines, QWidget* parent);

    const playlist::LineBuffer& lines() const { return lines_; }

    // From now on appended lines wait until showHeldLines: a walk appends two per folder, and
    // the document lays each insertion out on its own, which cost more than the walk.
    void holdAppendedLines() { holding_ = true; }
    // Shows the held lines in one insertion, the newest in view, and stops holding.
    void showHeldLines();

private:
    void showAllLines();
    void showAppendedLine(int index);
    void showStartOfLastLine();

    const playlist::LineBuffer& lines_;
    bool holding_ = false;
    int firstHeld_ = -1;  // the buffer indexes of the held lines, -1 for none
    int lastHeld_ = -1;
};

}  // namespace dorvane::qtskin

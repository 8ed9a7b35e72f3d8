#pragma once

#include "playlist/LineBuffer.h"

#include <QPlainTextEdit>

namespace dorvane::qtskin {

// The run log: shows the form's line buffer read-only, both scroll bars, no wrapping, and
// keeps the start of the newest line in view, the caret on the newest line with text. The user
// can select and copy; Tab moves on.
class RunLogMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    RunLogMemo(const playlist::LineBuffer& lines, QWidget* parent);

    const playlist::LineBuffer& lines() const { return lines_; }

    void showAllLines();
    // Lines from this index to the buffer's end are new: one insertion, the newest in view.
    void showLinesFrom(int first);

private:
    void showStartOfLastLine();

    const playlist::LineBuffer& lines_;
};

}  // namespace dorvane::qtskin

#include "app/qt/RunLogMemo.h"

#include "app/qt/DisplayText.h"

#include <QScrollBar>
#include <QTextCursor>

namespace dorvane::qtskin {

RunLogMemo::RunLogMemo(playlist::LineBuffer& lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    showAllLines();
    lines.setObserver([this](int appendedIndex) {
        if (appendedIndex < 0)
            showAllLines();
        else
            showAppendedLine(appendedIndex);
    });
}

void RunLogMemo::showHeldLines() {
    holding_ = false;
    if (firstHeld_ < 0) return;
    // Block i shows line i: a held first line of an emptied log goes into the one empty block.
    std::string bytes;
    for (int index = firstHeld_; index <= lastHeld_; ++index) {
        if (index > 0) bytes += '\n';
        bytes += lines_.lineView(index);
    }
    firstHeld_ = lastHeld_ = -1;
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(displayText(bytes));
    showStartOfLastLine();
}

void RunLogMemo::showAllLines() {
    firstHeld_ = lastHeld_ = -1;
    QStringList shown;
    for (int i = 0; i < lines_.count(); ++i) shown << displayText(lines_.line(i));
    setPlainText(shown.join(QLatin1Char('\n')));
    showStartOfLastLine();
}

void RunLogMemo::showAppendedLine(int index) {
    if (holding_) {
        if (firstHeld_ < 0) firstHeld_ = index;
        lastHeld_ = index;
        return;
    }
    // Block i shows line i, so the first line of an emptied log goes into the one empty block.
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    if (index > 0) cursor.insertBlock();
    cursor.insertText(displayText(lines_.line(index)));
    showStartOfLastLine();
}

void RunLogMemo::showStartOfLastLine() {
    // Scrolled to the end of a long line, the log would keep the next short lines' starts out
    // of view too.
    QTextCursor start = textCursor();
    start.movePosition(QTextCursor::End);
    start.movePosition(QTextCursor::StartOfBlock);
    setTextCursor(start);
    ensureCursorVisible();
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

}  // namespace dorvane::qtskin

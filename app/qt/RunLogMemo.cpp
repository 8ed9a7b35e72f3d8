#include "app/qt/RunLogMemo.h"

#include "app/qt/DisplayText.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace dorvane::qtskin {

RunLogMemo::RunLogMemo(const playlist::LineBuffer& lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    showAllLines();
}

void RunLogMemo::showLinesFrom(int first) {
    if (first >= lines_.count()) return;
    // Block i shows line i: the first line of an emptied log goes into the one empty block.
    // The document lays out each insertion on its own, so the new lines go in as one.
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(displayText(lines_.linesFrom(first, "\n")));
    showStartOfLastLine();
}

void RunLogMemo::showAllLines() {
    setPlainText(displayText(lines_.linesFrom(0, "\n")));
    showStartOfLastLine();
}

void RunLogMemo::showStartOfLastLine() {
    // Scrolled to the end of a long line, the log would keep the next short lines' starts out
    // of view too.
    QTextCursor end = textCursor();
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::StartOfBlock);
    setTextCursor(end);
    ensureCursorVisible();
    // The caret rests on the newest written line, which a screen reader reads on focus, not on
    // the empty line a walk ends with; that one stays in view below it.
    QTextBlock written = end.block();
    while (written.text().isEmpty() && written.previous().isValid()) written = written.previous();
    if (written != end.block()) {
        setTextCursor(QTextCursor(written));
        ensureCursorVisible();
    }
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

}  // namespace dorvane::qtskin

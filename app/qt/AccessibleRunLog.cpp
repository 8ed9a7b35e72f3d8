/*
 * Presents the run log to a screen reader as read-only, multi-line text whose caret and selection
 * are the memo's text cursor. Offsets are positions in the memo's document, and each reading or
 * setting of caret or selection goes through that cursor, with the offsets clamped to
 * 0..characterCount. Only selection index 0 exists; other indices are ignored or report nothing.
 */
#include "app/qt/AccessibleRunLog.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace dorvane::qtskin {

AccessibleRunLog::AccessibleRunLog(RunLogMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

void* AccessibleRunLog::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleRunLog::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Set over the base state whatever the widget itself reports.
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void AccessibleRunLog::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const QTextCursor cursor = memo()->textCursor();
    *startOffset = *endOffset = 0;
    // For a non-zero index or no selection, both offsets stay 0.
    if (selectionIndex != 0 || !cursor.hasSelection()) return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int AccessibleRunLog::selectionCount() const { return memo()->textCursor().hasSelection() ? 1 : 0; }

// Adding replaces the single selection there can be.
void AccessibleRunLog::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void AccessibleRunLog::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    QTextCursor cursor = memo()->textCursor();
    cursor.clearSelection();
    memo()->setTextCursor(cursor);
}

void AccessibleRunLog::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const int count = characterCount();
    QTextCursor cursor(memo()->document());
    cursor.setPosition(std::clamp(startOffset, 0, count));
    // The anchor goes first and the position is kept with KeepAnchor, so an end before the start
    // gives a backward selection.
    cursor.setPosition(std::clamp(endOffset, 0, count), QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
}

int AccessibleRunLog::cursorPosition() const { return memo()->textCursor().position(); }

void AccessibleRunLog::setCursorPosition(int position) {
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    memo()->setTextCursor(cursor);
}

// Offsets count the document's characters, a line break as one, as its plain text does.
QString AccessibleRunLog::text(int startOffset, int endOffset) const {
    const QString all = memo()->toPlainText();
    if (endOffset < 0 || endOffset > all.size()) endOffset = static_cast<int>(all.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
}

// The document counts a closing paragraph separator that its plain text leaves out; subtracting
// one matches toPlainText, so an empty log gives 0, not 1.
int AccessibleRunLog::characterCount() const { return memo()->document()->characterCount() - 1; }

QRect AccessibleRunLog::characterRect(int offset) const {
    QTextCursor cursor(memo()->document());
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    const QRect caret = memo()->cursorRect(cursor);
    const QChar shown = memo()->document()->characterAt(cursor.position());
    // At least 1 pixel, so a line break or the text's end still gets a visible rectangle.
    const int width = std::max(1, QFontMetrics(memo()->font()).horizontalAdvance(shown));
    // cursorRect is in viewport coordinates, so the corner is mapped to the screen from the
    // viewport.
    return QRect(memo()->viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height()));
}

int AccessibleRunLog::offsetAtPoint(const QPoint& point) const {
    const QPoint inViewport = memo()->viewport()->mapFromGlobal(point);
    // Points outside the visible area give -1 rather than the nearest position.
    if (!memo()->viewport()->rect().contains(inViewport)) return -1;
    return memo()->cursorForPosition(inViewport).position();
}

void AccessibleRunLog::scrollToSubstring(int startIndex, int) {
    // Only the start is used: the caret moves there, then the view scrolls to it.
    setCursorPosition(startIndex);
    memo()->ensureCursorVisible();
}

QString AccessibleRunLog::attributes(int offset, int* startOffset, int* endOffset) const {
    // One font and colour throughout: the run that holds the offset is the whole text.
    (void)offset;
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

}  // namespace dorvane::qtskin

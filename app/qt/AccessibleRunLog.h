#pragma once

#include "app/qt/RunLogMemo.h"

#include <QAccessibleWidget>

namespace dorvane::qtskin {

// The run log as a read-only text with lines and a caret, so that a screen reader reads the
// line the caret is on (the newest, after a walk). Qt's own interface for a read-only plain
// text edit reports no line at the caret.
class AccessibleRunLog : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleRunLog(RunLogMemo* memo);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

private:
    RunLogMemo* memo() const { return static_cast<RunLogMemo*>(widget()); }
};

}  // namespace dorvane::qtskin

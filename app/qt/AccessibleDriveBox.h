#pragma once

#include "app/qt/DriveComboBox.h"

#include <QAccessibleWidget>

#include <vector>

namespace dorvane::qtskin {

// The drive box as a screen reader needs it: named "Drive" (Qt on Linux would name it by its
// item), the chosen drive as its value and its text, and one list item per drive as children.
class AccessibleDriveBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleDriveBox(DriveComboBox* box);
    ~AccessibleDriveBox() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    DriveComboBox* box() const { return static_cast<DriveComboBox*>(widget()); }

    // The items' interfaces live in Qt's cache, made on first asking, ended with the box's.
    mutable std::vector<QAccessible::Id> items_;
};

}  // namespace dorvane::qtskin

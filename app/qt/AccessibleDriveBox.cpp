/*
 * Presents the drive combo box to a screen reader as a combo box whose value and text are the
 * current item, with one list-item child per drive. Children are made when first asked for and
 * registered in Qt's cache, and their ids are kept in items_ by index, so repeated asks return the
 * same interface and indexOfChild can find it; the destructor deletes them. Each item holds a
 * QPointer to the box and its index, and reads its name and selection from the box at every call.
 */
#include "app/qt/AccessibleDriveBox.h"

#include <QPointer>

#include <algorithm>

namespace dorvane::qtskin {
namespace {

// One drive of the box's list, by its place in the list.
class AccessibleDriveItem : public QAccessibleInterface {
public:
    AccessibleDriveItem(DriveComboBox* box, int index) : box_(box), index_(index) {}

    // The QPointer goes null when the box is destroyed, so an item that outlives it is invalid; an
    // index past a shrunk list is invalid too.
    bool isValid() const override { return box_ && index_ < box_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return box_ ? box_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return box_ ? QAccessible::queryAccessibleInterface(box_.data()) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text kind) const override {
        return isValid() && kind == QAccessible::Name ? box_->itemText(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        // An item has no place of its own on screen; it reports the box's rectangle.
        return isValid() ? QRect(box_->mapToGlobal(QPoint(0, 0)), box_->size()) : QRect();
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isValid() && box_->currentIndex() == index_;
        // An invalid item reports itself invisible and never selected.
        state.invisible = !isValid();
        return state;
    }

private:
    QPointer<DriveComboBox> box_;
    int index_;
};

}  // namespace

AccessibleDriveBox::AccessibleDriveBox(DriveComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

AccessibleDriveBox::~AccessibleDriveBox() {
    // An id of 0 marks a slot whose item was never made.
    for (const QAccessible::Id id : items_)
        if (id != 0) QAccessible::deleteAccessibleInterface(id);
}

void* AccessibleDriveBox::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleDriveBox::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) return box()->currentText();
    return QAccessibleWidget::text(kind);
}

int AccessibleDriveBox::childCount() const { return box()->count(); }

QAccessibleInterface* AccessibleDriveBox::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    // Growth fills new slots with 0: asking for child 3 first gives {0, 0, 0, id}.
    if (items_.size() <= static_cast<std::size_t>(index)) items_.resize(static_cast<std::size_t>(index) + 1, 0);
    QAccessible::Id& id = items_[static_cast<std::size_t>(index)];
    if (id == 0) id = QAccessible::registerAccessibleInterface(new AccessibleDriveItem(box(), index));
    return QAccessible::accessibleInterface(id);
}

int AccessibleDriveBox::indexOfChild(const QAccessibleInterface* child) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] != 0 && QAccessible::accessibleInterface(items_[i]) == child) return static_cast<int>(i);
    return -1;
}

QStringList AccessibleDriveBox::actionNames() const { return {showMenuAction()}; }

void AccessibleDriveBox::doAction(const QString& action) {
    if (action == showMenuAction()) box()->showPopup();
}

QString AccessibleDriveBox::text(int startOffset, int endOffset) const {
    const QString shown = box()->currentText();
    // For "c: [data]" with start 3 and end -1, end becomes 9 and the result is "[data]".
    if (endOffset < 0 || endOffset > shown.size()) endOffset = static_cast<int>(shown.size());
    // A start past the end is pulled down to the end, giving an empty string.
    startOffset = std::clamp(startOffset, 0, endOffset);
    return shown.mid(startOffset, endOffset - startOffset);
}

int AccessibleDriveBox::characterCount() const { return static_cast<int>(box()->currentText().size()); }

// Every character gets the same rectangle: the whole box.
QRect AccessibleDriveBox::characterRect(int) const { return QRect(box()->mapToGlobal(QPoint(0, 0)), box()->size()); }

int AccessibleDriveBox::offsetAtPoint(const QPoint& point) const {
    // Any point inside the box maps to offset 0, and any point outside to -1.
    return box()->rect().contains(box()->mapFromGlobal(point)) ? 0 : -1;
}

QString AccessibleDriveBox::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    // One run with no attributes covers the whole text.
    return {};
}

}  // namespace dorvane::qtskin

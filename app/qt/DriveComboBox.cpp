#include "app/qt/DriveComboBox.h"

#include "app/qt/ControlIcons.h"
#include "app/qt/DisplayText.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace dorvane::qtskin {

DriveComboBox::DriveComboBox(form::Tdorvf& form, QWidget* parent) : QComboBox(parent), form_(form) {
    setEditable(false);
    setIconSize(QSize(16, 16));
    form.drvcb.setSelectionObserver([this] { showSelection(); });
    // activated comes from the user only (mouse, arrow keys, wheel, typing), never from setCurrentIndex.
    connect(this, &QComboBox::activated, this, &DriveComboBox::userChoseItem);
    // With the list dropped down the arrow keys move the highlight only; that is a choice too.
    connect(view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!showingSelection_ && view()->isVisible() && current.isValid()) userChoseItem(current.row());
            });
    showSelection();
}

void DriveComboBox::showItems() {
    clear();
    for (const navigation::DriveItem& item : form_.drvcb.items())
        addItem(driveKindIcon(item.kind), displayText(item.text));
}

void DriveComboBox::showSelection() {
    showingSelection_ = true;
    // The list is built once, when the form first shows; the box follows it then.
    if (count() != static_cast<int>(form_.drvcb.items().size())) showItems();
    setCurrentIndex(form_.drvcb.selectedIndex());
    showingSelection_ = false;
}

void DriveComboBox::userChoseItem(int index) { form_.chooseDriveItem(index); }

}  // namespace dorvane::qtskin

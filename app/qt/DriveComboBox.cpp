#include "app/qt/DriveComboBox.h"

#include "app/qt/ControlIcons.h"
#include "app/qt/DisplayText.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

namespace dorvane::qtskin {

DriveComboBox::DriveComboBox(form::Tdorvf& form, const form::LayoutScale& scale, QWidget* parent)
    : QComboBox(parent), form_(form) {
    // The icons' 16 pixels are a length of the table.
    setEditable(false);
    setIconSize(QSize(scale.scaled(16), scale.scaled(16)));
    // activated comes from the user only (mouse, arrow keys, wheel, typing), never from setCurrentIndex.
    connect(this, &QComboBox::activated, this, &DriveComboBox::userChoseItem);
    // In the dropped-down list a key that moves the highlight chooses that item too; the
    // highlight following the pointer chooses nothing until a click.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    connect(view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (highlightMovedByKey_ && !showingSelection_ && current.isValid()) userChoseItem(current.row());
            });
    showSelection();
}

bool DriveComboBox::eventFilter(QObject* watched, QEvent* event) {
    // Filters installed later see an event first, so this runs before the list handles it.
    switch (event->type()) {
    case QEvent::KeyPress:
        highlightMovedByKey_ = true;
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::Hide:
        highlightMovedByKey_ = false;
        break;
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}

void DriveComboBox::showItems() {
    clear();
    for (const navigation::DriveItem& item : form_.drvcb.items())
        addItem(driveKindIcon(item.kind, iconSize().width()), displayText(item.text));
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

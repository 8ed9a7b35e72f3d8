#include "app/DriveComboBox.h"

#include "app/ControlIcons.h"
#include "app/DisplayText.h"
#include "app/ErrorBox.h"

namespace dorvane::app {

DriveComboBox::DriveComboBox(platform::FileSystem& fileSystem, QWidget* parent)
    : QComboBox(parent), driveBox_(fileSystem) {
    setEditable(false);
    setIconSize(QSize(16, 16));
    driveBox_.setSelectionObserver([this] { showSelection(); });
    // activated comes from the user only (mouse, arrow keys, wheel, typing), never from setCurrentIndex.
    connect(this, &QComboBox::activated, this, [this](int index) {
        runGuarded(this, [&] { driveBox_.chooseItem(index); });
    });
}

void DriveComboBox::start() {
    driveBox_.start();
    clear();
    for (const navigation::DriveItem& item : driveBox_.items())
        addItem(driveKindIcon(item.kind), displayText(item.text));
    showSelection();
}

void DriveComboBox::showSelection() { setCurrentIndex(driveBox_.selectedIndex()); }

}  // namespace dorvane::app

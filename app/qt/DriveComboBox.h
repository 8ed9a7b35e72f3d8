#pragma once

#include "app/navigation/DriveBox.h"
#include "platform/FileSystem.h"

#include <QComboBox>

namespace dorvane::app {

// The drive box: a drop-down list without an edit field, one item per drive with an icon for
// its kind. Every change of the item by the user, arrow keys included, switches the drive at
// once; selecting an item from the program does not switch anything.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    DriveComboBox(platform::FileSystem& fileSystem, QWidget* parent = nullptr);

    navigation::DriveBox& driveBox() { return driveBox_; }
    const navigation::DriveBox& driveBox() const { return driveBox_; }

    // The box exists: it lists the drives once and selects the tree's.
    void start();

private:
    void showSelection();

    navigation::DriveBox driveBox_;
};

}  // namespace dorvane::app

#pragma once

#include "app/form/LayoutScale.h"
#include "app/form/dorvu.h"

#include <QComboBox>

namespace dorvane::qtskin {

// The drive box: a drop-down list without an edit field, one item per drive with an icon for
// its kind. Every change of the item by the user goes to the form at once, arrow keys in the
// dropped-down list included; pointing at an item there only highlights it, and selecting an
// item from the program switches nothing.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    DriveComboBox(form::Tdorvf& form, const form::LayoutScale& scale, QWidget* parent);
    // The form says the drive list or the selected drive changed.
    void showSelection();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showItems();
    void userChoseItem(int index);

    form::Tdorvf& form_;
    bool showingSelection_ = false;
    bool highlightMovedByKey_ = false;
};

}  // namespace dorvane::qtskin

#include "app/qt/AccessibleControls.h"

#include "app/form/SpokenText.h"
#include "app/qt/AcceleratorLabel.h"
#include "app/qt/DisplayText.h"
#include "app/qt/DriveComboBox.h"

#include <QAccessibleWidget>

namespace dorvane::qtskin {
namespace {

// A plain widget is a "filler" without a name to a screen reader; this one reads as a label.
class AccessibleLabel : public QAccessibleWidget {
public:
    explicit AccessibleLabel(AcceleratorLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return displayText(form::textWithoutAccelerators(static_cast<const AcceleratorLabel*>(widget())->text()));
        return QAccessibleWidget::text(kind);
    }
};

// On Linux Qt names a combo box by its current item and leaves its meaning to a label beside
// it, which the drive box has none of: here the name is the box's own and the drive its value.
class AccessibleDriveBox : public QAccessibleWidget {
public:
    explicit AccessibleDriveBox(DriveComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction()) box()->showPopup();
    }

private:
    DriveComboBox* box() const { return static_cast<DriveComboBox*>(widget()); }
};

QAccessibleInterface* accessibleControlFor(const QString& className, QObject* object) {
    if (className == QLatin1String(AcceleratorLabel::staticMetaObject.className()))
        return new AccessibleLabel(static_cast<AcceleratorLabel*>(object));
    if (className == QLatin1String(DriveComboBox::staticMetaObject.className()))
        return new AccessibleDriveBox(static_cast<DriveComboBox*>(object));
    return nullptr;
}

}  // namespace

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControlFor);
        return true;
    }();
    (void)installed;
}

}  // namespace dorvane::qtskin

/*
 * Gives Qt's accessibility layer the program's own interfaces for its widgets. A factory,
 * installed once, compares the class name Qt passes with each widget's meta-object name and wraps
 * the object in the matching interface; any other name gets nullptr, so Qt uses its own
 * interfaces. Names are captions with their accelerator marks removed, and a button's Alt key is
 * reported as the key binding of its press or toggle action.
 */
#include "app/qt/AccessibleControls.h"

#include "app/form/SpokenText.h"
#include "app/qt/AcceleratorLabel.h"
#include "app/qt/AccessibleDriveBox.h"
#include "app/qt/AccessibleRunLog.h"
#include "app/qt/CommandButton.h"
#include "app/qt/DisplayText.h"
#include "app/qt/DriveComboBox.h"
#include "app/qt/QtFormWindow.h"
#include "app/qt/RunLogMemo.h"
#include "app/qt/SpokenNotice.h"
#include "app/qt/TwoStateCheckBox.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QKeySequence>

namespace dorvane::qtskin {
namespace {

// Goes through std::string to reuse the form's accelerator stripping, then back through
// displayText.
QString withoutAccelerators(const QString& text) {
    return displayText(form::textWithoutAccelerators(text.toStdString()));
}

// A plain widget is a "filler" without a name to a screen reader; this one reads as a label.
class AccessibleLabel : public QAccessibleWidget {
public:
    explicit AccessibleLabel(AcceleratorLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        // Name and Value both give the drawn text, so a reader gets the same words whichever it
        // asks for.
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return displayText(form::textWithoutAccelerators(static_cast<const AcceleratorLabel*>(widget())->text()));
        return QAccessibleWidget::text(kind);
    }
};

// The buttons and the check box register no shortcut (the window runs the Alt keys), so Qt
// would give their Alt key to "SetFocus" only: here it belongs to what the key does.
class AccessibleCommand : public QAccessibleWidget {
public:
    AccessibleCommand(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text kind) const override {
        // An accessible name set on the button wins; otherwise the caption without its "&".
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty()) return withoutAccelerators(button()->text());
        // The bridge gives an action without keys of its own the accelerator text.
        if (kind == QAccessible::Accelerator) return {};
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Taken from the button itself: down while held, and for the check box whether it can be
        // and is checked.
        state.pressed = button()->isDown();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        return state;
    }

    // The press or toggle comes first, so it is the default action; SetFocus stays handled by the
    // base class.
    QStringList actionNames() const override { return {commandAction(), setFocusAction()}; }
    void doAction(const QString& action) override {
        // click returns void; the return only ends the function after clicking.
        if (action == commandAction()) return button()->click();
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        // A caption "&Start" gives the mnemonic Alt+S in the platform's text; a caption with no
        // "&" gives no binding.
        if (action == commandAction() && !altKey().isEmpty()) return {altKey()};
        return {};
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    const QString& commandAction() const { return button()->isCheckable() ? toggleAction() : pressAction(); }
    QString altKey() const { return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText); }
};

// A top-level plain widget would be a "filler": the program's window is a frame.
class AccessibleFormWindow : public QAccessibleWidget {
public:
    explicit AccessibleFormWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(SpokenNotice* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<const SpokenNotice*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

template <typename Widget>
bool is(const QString& className) {
    return className == QLatin1String(Widget::staticMetaObject.className());
}

QAccessibleInterface* accessibleControlFor(const QString& className, QObject* object) {
    if (is<AcceleratorLabel>(className)) return new AccessibleLabel(static_cast<AcceleratorLabel*>(object));
    if (is<DriveComboBox>(className)) return new AccessibleDriveBox(static_cast<DriveComboBox*>(object));
    if (is<RunLogMemo>(className)) return new AccessibleRunLog(static_cast<RunLogMemo*>(object));
    if (is<CommandButton>(className))
        return new AccessibleCommand(static_cast<QAbstractButton*>(object), QAccessible::Button);
    if (is<TwoStateCheckBox>(className))
        return new AccessibleCommand(static_cast<QAbstractButton*>(object), QAccessible::CheckBox);
    if (is<QtFormWindow>(className)) return new AccessibleFormWindow(static_cast<QWidget*>(object));
    if (is<SpokenNotice>(className)) return new AccessibleNotice(static_cast<SpokenNotice*>(object));
    // nullptr lets Qt try other factories and its built-in interfaces.
    return nullptr;
}

}  // namespace

void installAccessibleControls() {
    // A static local's initializer runs only on the first call, so later calls skip
    // installFactory.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControlFor);
        return true;
    }();
    (void)installed;
}

}  // namespace dorvane::qtskin

#pragma once

#include "app/form/FormStartup.h"
#include "app/form/FormView.h"
#include "app/form/LayoutScale.h"
#include "app/form/dorvu.h"
#include "app/qt/AcceleratorLabel.h"
#include "app/qt/CommandButton.h"
#include "app/qt/DirectoryTreeView.h"
#include "app/qt/DriveComboBox.h"
#include "app/qt/FolderListingView.h"
#include "app/qt/RunLogMemo.h"
#include "app/qt/SpokenNotice.h"
#include "app/qt/TwoStateCheckBox.h"
#include "app/qt/WindowFont.h"

#include <QWidget>

#include <array>
#include <optional>
#include <string>

class QScrollArea;
class QStyle;

namespace dorvane::qtskin {

// The form's Qt skin: one widget per visible control at the table's place in a client area
// that scrolls when smaller than the controls reach. Widgets draw the form's models and hand
// every user action to the form; the hidden memos need no widget.
class QtFormWindow : public QWidget, public form::FormView {
    Q_OBJECT

public:
    QtFormWindow();
    ~QtFormWindow() override;

    // Start-up up to the first showing; false once the start-up failure box has been shown.
    bool start(const form::SystemFactory& makeSystem);
    // The first showing: centred on the primary screen, then shown.
    void showCentred();

    form::Tdorvf& form() { return *started_.form; }
    QScrollArea* clientArea() const { return clientArea_; }
    QWidget* control(form::ControlId id) const { return controls_[static_cast<std::size_t>(id)]; }
    // The factor on the table's lengths, from the desktop's font when the window was made.
    const form::LayoutScale& layoutScale() const { return scale_; }

    // The visible controls, in declaration order.
    DirectoryTreeView* drlb = nullptr;
    FolderListingView* fllb = nullptr;
    DriveComboBox* drvcb = nullptr;
    RunLogMemo* m3tm = nullptr;
    AcceleratorLabel* cursdl = nullptr;
    FolderListingView* sdrlb = nullptr;
    AcceleratorLabel* seldirl = nullptr;
    CommandButton* lstcb = nullptr;
    AcceleratorLabel* dfl = nullptr;
    TwoStateCheckBox* genecb = nullptr;
    CommandButton* lstall = nullptr;
    FolderListingView* allfldlb = nullptr;

    void showChanges(const form::ViewChanges& changes) override;
    void checkedChanged(form::ControlId box, bool checked) override;
    void focusControl(form::ControlId control) override;
    int labelTextWidth(form::ControlId label, std::string_view text) override;
    void setBusyCursor(bool busy) override;
    void announce(std::string_view text) override;
    void runEventPass() override;
    form::PassSchedule::Clock::duration screenFrame() override;
    void requestQuit() override;
    void showErrorBox(std::string_view text) override;
    void showStartupFailure(std::string_view text) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createLabels();
    void createControls(form::Tdorvf& form);
    QWidget* createControl(form::Tdorvf& form, const form::ControlDescription& description);
    void orderTabStops();
    std::optional<form::ControlId> controlIdOf(const QObject* widget) const;
    QSize scaledOuterSize() const;
    void moveToScreenCentre(QSize outer);
    void fitOuterSizeToFrame();
    void showModel(form::ControlId control);
    void showRunLog(const form::RunLogChange& change);

    form::LayoutScale scale_ = desktopFontScale();
    QScrollArea* clientArea_ = nullptr;
    QWidget* client_ = nullptr;
    QStyle* frameStyle_ = nullptr;
    SpokenNotice* notice_ = nullptr;
    std::array<QWidget*, form::ControlCount> controls_{};
    form::StartedForm started_;
    bool busy_ = false;
    bool outerSizeFitted_ = false;
};

}  // namespace dorvane::qtskin

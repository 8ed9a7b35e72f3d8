#include "app/qt/QtFormWindow.h"

#include "app/qt/AccessibleControls.h"
#include "app/qt/DevicePixelFrameStyle.h"
#include "app/qt/DisplayText.h"
#include "app/qt/ErrorBox.h"
#include "app/qt/WindowFont.h"
#include "app/qt/X11WindowHints.h"
#include "ProgramIdentity.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace dorvane::qtskin {
namespace {

using form::ControlId;
using form::ControlKind;

// Every control keeps the place and size the table gives it at the layout's scale, whatever
// the window's size.
void place(QWidget* control, const form::ControlDescription& description, const form::LayoutScale& scale) {
    const QSize size(scale.scaled(description.width), scale.scaled(description.height));
    control->setGeometry(QRect(QPoint(scale.scaled(description.left), scale.scaled(description.top)), size));
    control->setFixedSize(size);
}

QString captionOf(const form::ControlDescription& description) { return displayText(description.firstText); }

// The keys the form decides on; Ctrl and Meta combinations are the controls' own.
std::optional<form::KeyPress> formKeyOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers others =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::AltModifier);
    if (others != Qt::NoModifier) return std::nullopt;
    const bool alt = event.modifiers().testFlag(Qt::AltModifier);
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return form::KeyPress{form::FormKey::Letter, static_cast<char>('A' + (key - Qt::Key_A)), alt};
    if (alt) return std::nullopt;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return form::KeyPress{form::FormKey::Return, 0, false};
    if (key == Qt::Key_Space) return form::KeyPress{form::FormKey::Space, 0, false};
    if (key == Qt::Key_Escape) return form::KeyPress{form::FormKey::Escape, 0, false};
    return std::nullopt;
}

}  // namespace

QtFormWindow::QtFormWindow() {
    setWindowTitle(displayText(ApplicationTitle));
    setWindowIconText(displayText(ApplicationTitle));
    setFont(windowFont(scale_));
    resize(scaledOuterSize());

    clientArea_ = new QScrollArea(this);
    clientArea_->setFrameShape(QFrame::NoFrame);
    clientArea_->setFocusPolicy(Qt::NoFocus);
    clientArea_->setGeometry(rect());
    client_ = new QWidget;
    client_->setFixedSize(scale_.scaled(form::ControlsWidth), scale_.scaled(form::ControlsHeight));
    clientArea_->setWidget(client_);
    installAccessibleControls();
    frameStyle_ = new DevicePixelFrameStyle(scale_);
    frameStyle_->setParent(this);
    createLabels();
    notice_ = new SpokenNotice(client_);
}

QtFormWindow::~QtFormWindow() {
    // The widgets draw the form's models; they go before the form does.
    delete clientArea_;
    clientArea_ = nullptr;
    setBusyCursor(false);
}

bool QtFormWindow::start(const form::SystemFactory& makeSystem) {
    started_ = form::startForm(*this, makeSystem, [this](form::Tdorvf& form) { createControls(form); });
    return started_.form != nullptr;
}

void QtFormWindow::createLabels() {
    for (const form::ControlDescription& description : form::controlTable()) {
        if (description.kind != ControlKind::Label) continue;
        auto* label = new AcceleratorLabel(client_);
        place(label, description, scale_);
        controls_[static_cast<std::size_t>(description.id)] = label;
    }
    cursdl = static_cast<AcceleratorLabel*>(control(ControlId::cursdl));
    seldirl = static_cast<AcceleratorLabel*>(control(ControlId::seldirl));
    dfl = static_cast<AcceleratorLabel*>(control(ControlId::dfl));
}

void QtFormWindow::createControls(form::Tdorvf& form) {
    for (const form::ControlDescription& description : form::controlTable()) {
        if (description.kind == ControlKind::Label || !description.visible) continue;
        QWidget* widget = createControl(form, description);
        place(widget, description, scale_);
        if (!description.accessibleName.empty()) widget->setAccessibleName(displayText(description.accessibleName));
        if (auto* scrolling = qobject_cast<QAbstractScrollArea*>(widget)) {
            scrolling->setStyle(frameStyle_);
            // A style reaches no child widget by itself; the bars take their thickness from theirs.
            if (!scale_.isIdentity())
                for (QScrollBar* bar : {scrolling->horizontalScrollBar(), scrolling->verticalScrollBar()}) bar->setStyle(frameStyle_);
        }
        widget->installEventFilter(this);
        controls_[static_cast<std::size_t>(description.id)] = widget;
    }
    orderTabStops();
    drlb->setFocus();
    form.showWholeWindow();
}

QWidget* QtFormWindow::createControl(form::Tdorvf& form, const form::ControlDescription& description) {
    const ControlId id = description.id;
    switch (description.kind) {
    case ControlKind::DirectoryList: return drlb = new DirectoryTreeView(form, scale_, client_);
    case ControlKind::FileList: {
        auto* list = new FolderListingView(form, id, *form.listing(id), scale_, client_);
        (id == ControlId::fllb ? fllb : id == ControlId::sdrlb ? sdrlb : allfldlb) = list;
        return list;
    }
    case ControlKind::DriveBox: return drvcb = new DriveComboBox(form, scale_, client_);
    case ControlKind::Memo: return m3tm = new RunLogMemo(form.m3tm, client_);
    case ControlKind::CheckBox:
        return genecb = new TwoStateCheckBox(captionOf(description), [&form, id] { form.controlClicked(id); }, scale_,
                                             client_);
    case ControlKind::Button: {
        auto* button = new CommandButton(captionOf(description), client_);
        (id == ControlId::lstcb ? lstcb : lstall) = button;
        connect(button, &QAbstractButton::clicked, this, [&form, id] { form.controlClicked(id); });
        return button;
    }
    case ControlKind::Label: break;
    }
    return nullptr;
}

void QtFormWindow::orderTabStops() {
    const auto stops = form::tabStops();
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) QWidget::setTabOrder(control(stops[i]), control(stops[i + 1]));
}

std::optional<ControlId> QtFormWindow::controlIdOf(const QObject* widget) const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == widget) return static_cast<ControlId>(i);
    return std::nullopt;
}

bool QtFormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !started_.form) return QWidget::eventFilter(watched, event);
    const auto id = controlIdOf(watched);
    auto press = formKeyOf(*static_cast<QKeyEvent*>(event));
    if (press && id == ControlId::drlb) press->selectedRow = drlb->currentIndex().row();
    if (id && press && started_.form->keyPressed(*id, *press)) return true;
    return QWidget::eventFilter(watched, event);
}

void QtFormWindow::showChanges(const form::ViewChanges& changes) {
    if (changes.caption) setWindowTitle(displayText(*changes.caption));
    for (const ControlId label : {ControlId::cursdl, ControlId::seldirl, ControlId::dfl})
        if (changes.labelText(label))
            if (auto* shown = static_cast<AcceleratorLabel*>(control(label))) shown->setText(*changes.labelText(label));
    for (const ControlId model : {ControlId::drlb, ControlId::drvcb, ControlId::fllb, ControlId::sdrlb, ControlId::allfldlb})
        if (changes.modelChanged(model)) showModel(model);
    showRunLog(changes.runLog);
}

// The form is told of its models' changes before the widgets exist; these draw them once made.
void QtFormWindow::showModel(ControlId id) {
    QWidget* widget = control(id);
    if (!widget) return;
    if (id == ControlId::drlb) return static_cast<DirectoryTreeView*>(widget)->showRows();
    if (id == ControlId::drvcb) return static_cast<DriveComboBox*>(widget)->showSelection();
    static_cast<FolderListingView*>(widget)->showEntries();
}

void QtFormWindow::showRunLog(const form::RunLogChange& change) {
    if (!m3tm) return;
    if (change.kind == form::RunLogChange::Kind::Rebuilt) m3tm->showAllLines();
    if (change.kind == form::RunLogChange::Kind::Appended) m3tm->showLinesFrom(change.firstAppended);
}

void QtFormWindow::checkedChanged(ControlId, bool checked) {
    if (genecb) genecb->setChecked(checked);
}

void QtFormWindow::focusControl(ControlId id) {
    if (QWidget* widget = control(id)) widget->setFocus(Qt::ShortcutFocusReason);
}

int QtFormWindow::labelTextWidth(ControlId label, std::string_view text) {
    // The form fits the text to the table's width, so the width is told in the table's lengths.
    const QFontMetrics metrics(control(label)->font());
    return scale_.tableLengthHolding(metrics.horizontalAdvance(displayText(text)));
}

void QtFormWindow::setBusyCursor(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

// Every pass of the event loop means a repaint and a round trip to the X server and its reader
// thread; the form asks for one no more often than the screen shows a new picture.
void QtFormWindow::announce(std::string_view text) {
    if (notice_) notice_->say(displayText(text));
}

void QtFormWindow::runEventPass() { QCoreApplication::processEvents(); }

form::PassSchedule::Clock::duration QtFormWindow::screenFrame() {
    const QScreen* shown = screen();
    return form::PassSchedule::frameOf(shown != nullptr ? shown->refreshRate() : 0.0);
}

void QtFormWindow::requestQuit() {
    // exit() rather than quit(): QApplication's quit would try to close this window again.
    QCoreApplication::exit(0);
}

void QtFormWindow::showErrorBox(std::string_view text) { qtskin::showErrorBox(this, text); }

void QtFormWindow::showStartupFailure(std::string_view text) { showStartupFailureBox(text); }

void QtFormWindow::closeEvent(QCloseEvent* event) {
    // The window stays; the event loop ends once control is back in it, so a walk running
    // below this event finishes first.
    event->ignore();
    if (started_.form) started_.form->closeRequest();
}

QSize QtFormWindow::scaledOuterSize() const {
    return {scale_.scaled(form::WindowOuterWidth), scale_.scaled(form::WindowOuterHeight)};
}

void QtFormWindow::showCentred() {
    moveToScreenCentre(scaledOuterSize());
    show();
}

void QtFormWindow::moveToScreenCentre(QSize outer) {
    // The full primary screen, not its work area; move() places the frame's corner.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const form::WindowOrigin origin =
        form::centredWindowOrigin(screen.width(), screen.height(), outer.width(), outer.height());
    move(screen.x() + origin.left, screen.y() + origin.top);
}

bool QtFormWindow::event(QEvent* event) {
    // The task bar keeps the title while the caption follows a walk; a new native window
    // needs the name again.
    if (event->type() == QEvent::WinIdChange) writeX11IconName(*this, displayText(ApplicationTitle));
    return QWidget::event(event);
}

void QtFormWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitOuterSizeToFrame();
}

void QtFormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitOuterSizeToFrame();
}

void QtFormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout: a layout would give the window a minimum size, and it may shrink freely.
    if (clientArea_) clientArea_->setGeometry(rect());
    fitOuterSizeToFrame();
}

void QtFormWindow::fitOuterSizeToFrame() {
    // 620 x 446, scaled, is the size frame included, so the client area gives up what the frame takes,
    // once: when the window system first reports a frame, which a window manager may do only
    // some time after the first showing, and only if the user has not resized the window yet.
    if (outerSizeFitted_ || !isVisible()) return;
    const QSize frame = frameGeometry().size();
    const QSize client = size();
    if (frame == client) return;
    outerSizeFitted_ = true;
    const QSize outer = scaledOuterSize();
    if (client != outer) return;
    // A tall title bar or wide borders make the window larger rather than the client smaller.
    const QSize borders = frame - client;
    const QSize fitted(std::max(outer.width() - borders.width(), scale_.scaled(form::WindowClientWidth)),
                       std::max(outer.height() - borders.height(), scale_.scaled(form::WindowClientHeight)));
    resize(fitted);
    moveToScreenCentre(fitted + borders);
}

}  // namespace dorvane::qtskin

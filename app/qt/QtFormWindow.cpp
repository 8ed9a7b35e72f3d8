#include "app/qt/QtFormWindow.h"

#include "app/qt/AccessibleControls.h"
#include "app/qt/DevicePixelFrameStyle.h"
#include "app/qt/DisplayText.h"
#include "app/qt/ErrorBox.h"
#include "app/qt/WindowFont.h"
#include "app/qt/X11WindowHints.h"
#include "playlist/PlaylistWalks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <utility>

namespace dorvane::qtskin {
namespace {

using form::ControlId;
using form::ControlKind;

// Every control keeps the place and size the table gives it, whatever the window's size.
void place(QWidget* control, const form::ControlDescription& description) {
    control->setGeometry(description.left, description.top, description.width, description.height);
    control->setFixedSize(description.width, description.height);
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
    setWindowTitle(displayText(playlist::ApplicationTitle));
    setWindowIconText(displayText(playlist::ApplicationTitle));
    setFont(windowFont());
    resize(form::WindowOuterWidth, form::WindowOuterHeight);

    clientArea_ = new QScrollArea(this);
    clientArea_->setFrameShape(QFrame::NoFrame);
    clientArea_->setFocusPolicy(Qt::NoFocus);
    clientArea_->setGeometry(rect());
    client_ = new QWidget;
    client_->setFixedSize(form::ControlsWidth, form::ControlsHeight);
    clientArea_->setWidget(client_);
    installAccessibleControls();
    frameStyle_ = new DevicePixelFrameStyle;
    frameStyle_->setParent(this);
    createLabels();
}

QtFormWindow::~QtFormWindow() {
    // The widgets draw the form's models; they go before the form does.
    delete clientArea_;
    clientArea_ = nullptr;
    setBusyCursor(false);
}

bool QtFormWindow::start(const form::FileSystemFactory& makeFileSystem) {
    started_ = form::startForm(*this, makeFileSystem, [this](form::Tdorvf& form) { createControls(form); });
    return started_.form != nullptr;
}

void QtFormWindow::createLabels() {
    for (const form::ControlDescription& description : form::controlTable()) {
        if (description.kind != ControlKind::Label) continue;
        auto* label = new AcceleratorLabel(client_);
        place(label, description);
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
        place(widget, description);
        if (!description.accessibleName.empty()) widget->setAccessibleName(displayText(description.accessibleName));
        if (qobject_cast<QAbstractScrollArea*>(widget)) widget->setStyle(frameStyle_);
        widget->installEventFilter(this);
        controls_[static_cast<std::size_t>(description.id)] = widget;
    }
    for (const ControlId label : {ControlId::cursdl, ControlId::seldirl, ControlId::dfl})
        labelTextChanged(label, form.labelText(label));
    orderTabStops();
    drlb->setFocus();
}

QWidget* QtFormWindow::createControl(form::Tdorvf& form, const form::ControlDescription& description) {
    switch (description.id) {
    case ControlId::drlb: return drlb = new DirectoryTreeView(form, client_);
    case ControlId::fllb: return fllb = new FolderListingView(form, description.id, form.fllb, client_);
    case ControlId::sdrlb: return sdrlb = new FolderListingView(form, description.id, form.sdrlb, client_);
    case ControlId::allfldlb: return allfldlb = new FolderListingView(form, description.id, form.allfldlb, client_);
    case ControlId::drvcb: return drvcb = new DriveComboBox(form, client_);
    case ControlId::m3tm: return m3tm = new RunLogMemo(form.m3tm, client_);
    case ControlId::genecb: return genecb = new TwoStateCheckBox(captionOf(description), [&form] { form.genecbClick(); }, client_);
    case ControlId::lstcb:
        lstcb = new CommandButton(captionOf(description), client_);
        connect(lstcb, &QAbstractButton::clicked, this, [&form] { form.lstcbClick(); });
        return lstcb;
    default:
        lstall = new CommandButton(captionOf(description), client_);
        connect(lstall, &QAbstractButton::clicked, this, [&form] { form.lstallClick(); });
        return lstall;
    }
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
    const auto press = formKeyOf(*static_cast<QKeyEvent*>(event));
    if (id && press && started_.form->keyPressed(*id, *press)) return true;
    return QWidget::eventFilter(watched, event);
}

// A List All walk writes the caption for every subfolder, and each new title, which the window
// manager draws anew, cost more than listing the folder: during a walk it waits for the next pass.
void QtFormWindow::captionChanged(std::string_view caption) {
    if (holding_)
        heldCaption_ = std::string(caption);
    else
        setWindowTitle(displayText(caption));
}

void QtFormWindow::labelTextChanged(ControlId label, std::string_view text) {
    if (auto* shown = static_cast<AcceleratorLabel*>(control(label))) shown->setText(text);
}

void QtFormWindow::checkedChanged(ControlId, bool checked) {
    if (genecb) genecb->setChecked(checked);
}

void QtFormWindow::focusControl(ControlId id) {
    if (QWidget* widget = control(id)) widget->setFocus(Qt::ShortcutFocusReason);
}

int QtFormWindow::labelTextWidth(ControlId label, std::string_view text) {
    const QFontMetrics metrics(control(label)->font());
    return metrics.horizontalAdvance(displayText(text));
}

void QtFormWindow::setBusyCursor(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

// Every pass of the event loop meant a repaint and a round trip to the X server and its reader
// thread, which cost the window many times the walk; between passes the walk's run log lines
// and caption are held and shown together.
void QtFormWindow::processPendingEvents() {
    const auto start = form::PassSchedule::Clock::now();
    if (eventPasses_.due(start)) {
        showHeldChanges();
        QCoreApplication::processEvents();
        const QScreen* shown = screen();
        eventPasses_.ran(start, form::PassSchedule::Clock::now(),
                         form::PassSchedule::frameOf(shown != nullptr ? shown->refreshRate() : 0.0));
    }
    holdChanges();
}

void QtFormWindow::holdChanges() {
    holding_ = true;
    if (m3tm) m3tm->holdAppendedLines();
}

void QtFormWindow::showHeldChanges() {
    holding_ = false;
    if (m3tm) m3tm->showHeldLines();
    if (heldCaption_) setWindowTitle(displayText(*std::exchange(heldCaption_, std::nullopt)));
}

void QtFormWindow::actionFinished() { showHeldChanges(); }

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

void QtFormWindow::showCentred() {
    moveToScreenCentre();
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
    if (event->type() == QEvent::WinIdChange) writeX11IconName(*this, displayText(playlist::ApplicationTitle));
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
    // 620 x 446 is the size frame included, so the client area gives up what the frame takes,
    // once: when the window system first reports a frame, which a window manager may do only
    // some time after the first showing, and only if the user has not resized the window yet.
    if (outerSizeFitted_ || !isVisible()) return;
    const QSize frame = frameGeometry().size();
    const QSize client = size();
    if (frame == client) return;
    outerSizeFitted_ = true;
    if (client != QSize(form::WindowOuterWidth, form::WindowOuterHeight)) return;
    // A tall title bar or wide borders make the window larger rather than the client smaller.
    const QSize borders = frame - client;
    const QSize fitted(std::max(form::WindowOuterWidth - borders.width(), form::WindowClientWidth),
                       std::max(form::WindowOuterHeight - borders.height(), form::WindowClientHeight));
    resize(fitted);
    moveToScreenCentre(fitted + borders);
}

}  // namespace dorvane::qtskin

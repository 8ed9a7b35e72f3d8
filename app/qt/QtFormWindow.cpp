#include "app/dorvu.h"

#include "app/DisplayText.h"
#include "app/ErrorBox.h"
#include "app/WindowFont.h"
#include "app/WindowPlacement.h"
#include "app/navigation/FolderLabelText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>

#include <algorithm>
#include <initializer_list>

namespace dorvane::app {

Tdorvf* dorvf = nullptr;

namespace {

// Every control keeps the place and size it was given, whatever the window's size.
void place(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
    control->setFixedSize(width, height);
}

// [.] and [..] are not subfolders, and a drive root has neither, so they are left out by name.
int subfolderCount(const playlist::FolderListing& listing) {
    const auto& entries = listing.entries();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const std::string& entry) {
        return entry != "[.]" && entry != "[..]";
    }));
}

}  // namespace

Tdorvf::Tdorvf(std::unique_ptr<platform::FileSystem> fileSystem)
    : fileSystem_(std::move(fileSystem)), walks_(*this, *fileSystem_) {
    setWindowTitle(displayText(playlist::ApplicationTitle));
    setFont(windowFont());
    resize(WindowOuterWidth, WindowOuterHeight);

    clientArea_ = new QScrollArea(this);
    clientArea_->setFrameShape(QFrame::NoFrame);
    clientArea_->setFocusPolicy(Qt::NoFocus);
    clientArea_->setGeometry(rect());

    auto* client = new QWidget;
    client->setFixedSize(ControlsWidth, ControlsHeight);
    createControls(client);
    clientArea_->setWidget(client);

    linkControls();
    orderTabStops();
    installAccelerators();
    drlb->setFocus();
}

Tdorvf::~Tdorvf() {
    // The controls hold the file system and the cursor; they go first.
    delete clientArea_;
    clientArea_ = nullptr;
    if (dorvf == this) dorvf = nullptr;
}

void Tdorvf::createControls(QWidget* client) {
    platform::FileSystem& files = *fileSystem_;
    cursdl = new AcceleratorLabel(client);
    place(cursdl, 215, 375, 396, 13);
    seldirl = new AcceleratorLabel(client);
    place(seldirl, 5, 400, SeldirlWidth, 13);
    dfl = new AcceleratorLabel(client);
    place(dfl, 215, 400, 391, 13);
    drlb = new DirectoryTreeView(files, client);
    place(drlb, 5, 5, 201, 266);
    fllb = new FolderListingView(files, client);
    place(fllb, 400, 5, 206, 196);
    fllb->listing().setMask("*.mp3");
    drvcb = new DriveComboBox(files, client);
    place(drvcb, 5, 375, 201, 19);
    m3tm = new RunLogMemo({"None"}, client);
    place(m3tm, 215, 210, 391, 126);
    sdrlb = new FolderListingView(files, client);
    place(sdrlb, 215, 40, 176, 161);
    sdrlb->listing().setFileType({playlist::FileAttr::ftDirectory});
    lstcb = new CommandButton(QStringLiteral("List &One"), client);
    place(lstcb, 215, 5, 86, 25);
    genecb = new TwoStateCheckBox(QStringLiteral("&Generate Files"), client);
    place(genecb, 215, 345, 97, 17);
    filme = new HiddenLineBufferMemo({"filme"}, client);
    place(filme, 325, 95, 206, 41);
    grpme = new HiddenLineBufferMemo({"grpme"}, client);
    place(grpme, 325, 140, 206, 41);
    lstall = new CommandButton(QStringLiteral("List &All"), client);
    place(lstall, 305, 5, 85, 25);
    alldrm = new HiddenLineBufferMemo({"alldrm"}, client);
    place(alldrm, 325, 185, 206, 41);
    allfldlb = new FolderListingView(files, client);
    place(allfldlb, 5, 275, 201, 97);

    for (FolderListingView* list : {fllb, sdrlb, allfldlb}) list->listing().setMouseCursor(&mouseCursor_);
    connect(lstcb, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { lstcbClick(); }); });
    connect(lstall, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { lstallClick(); }); });
}

void Tdorvf::linkControls() {
    navigation::DirectoryTree& tree = drlb->tree();
    drvcb->driveBox().setTree(&tree);
    tree.setDriveBox(&drvcb->driveBox());
    tree.setLabel([this](const std::string& folder) {
        const QFontMetrics metrics(seldirl->font());
        seldirl->setText(navigation::shortenFolderForLabel(
            folder, SeldirlWidth, [&](std::string_view text) { return metrics.horizontalAdvance(displayText(text)); }));
    });
    tree.setFileList(&sdrlb->listing());
    tree.setOnChange([this] { drlbChange(); });
    sdrlb->listing().setOnChange([this](playlist::FolderListing&) { sdrlbChange(); });
}

void Tdorvf::orderTabStops() {
    QWidget* const order[] = {drlb, fllb, drvcb, m3tm, sdrlb, lstcb, genecb, lstall, allfldlb};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

void Tdorvf::installAccelerators() {
    for (const Qt::Key key : {Qt::Key_O, Qt::Key_A, Qt::Key_G}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] { runAccelerator(key); });
    }
    // Without Alt the letters count only while a button or the check box has the focus.
    for (QWidget* control : std::initializer_list<QWidget*>{lstcb, lstall, genecb}) control->installEventFilter(this);
}

bool Tdorvf::runAccelerator(int key) {
    switch (key) {
    case Qt::Key_O:
        lstcb->click();
        return true;
    case Qt::Key_A:
        lstall->click();
        return true;
    case Qt::Key_G:
        genecb->setFocus(Qt::ShortcutFocusReason);
        genecb->click();
        return true;
    default:
        return false;
    }
}

bool Tdorvf::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (others == Qt::NoModifier && runAccelerator(key->key())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tdorvf::prepareFirstShow() {
    if (firstShowPrepared_) return;
    drlb->start();
    fllb->start();
    drvcb->start();
    sdrlb->start();
    allfldlb->start();
    firstShowPrepared_ = true;
    moveToScreenCentre();
}

void Tdorvf::moveToScreenCentre() {
    // The full primary screen, not its work area; move() places the frame's corner.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const WindowOrigin origin = centredWindowOrigin(screen.width(), screen.height());
    move(screen.x() + origin.left, screen.y() + origin.top);
}

void Tdorvf::drlbChange() { allfldlb->listing().MoveToPath(drlb->tree().folder()); }

void Tdorvf::lstcbClick() { walks_.ListOne(); }

void Tdorvf::sdrlbChange() {
    const std::string folder = sdrlb->listing().folder();
    fllb->listing().MoveToPath(folder);
    cursdl->setText(folder);
    dfl->setText(std::to_string(subfolderCount(sdrlb->listing())) + " Directories");
}

void Tdorvf::lstallClick() { walks_.ListAll(); }

void Tdorvf::ListDirectory() { walks_.ListDirectory(); }

void Tdorvf::ListDirectoryGroup(const std::string& walkPath) { walks_.ListDirectoryGroup(walkPath); }

void Tdorvf::setCaption(std::string_view caption) { setWindowTitle(displayText(caption)); }

void Tdorvf::processPendingEvents() { QCoreApplication::processEvents(); }

void Tdorvf::closeEvent(QCloseEvent* event) {
    // The window stays as it is; the event loop ends once control is back in it, so a walk
    // running below this event finishes first. exit() rather than quit(): QApplication's quit
    // would try to close this window again.
    event->ignore();
    QCoreApplication::exit(0);
}

void Tdorvf::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitOuterSizeToFrame();
}

void Tdorvf::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitOuterSizeToFrame();
}

void Tdorvf::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout: a layout would give the window a minimum size, and it may shrink freely.
    if (clientArea_) clientArea_->setGeometry(rect());
    fitOuterSizeToFrame();
}

void Tdorvf::fitOuterSizeToFrame() {
    // 620 x 446 is the size frame included, so the client area gives up what the frame takes,
    // once: when the window system first reports a frame, which a window manager may do only
    // some time after the first showing, and only if the user has not resized the window yet.
    if (outerSizeFitted_ || !isVisible()) return;
    const QSize frame = frameGeometry().size();
    const QSize client = size();
    if (frame == client) return;
    outerSizeFitted_ = true;
    if (client != QSize(WindowOuterWidth, WindowOuterHeight)) return;
    resize(WindowOuterWidth - (frame.width() - client.width()), WindowOuterHeight - (frame.height() - client.height()));
    moveToScreenCentre();
}

}  // namespace dorvane::app

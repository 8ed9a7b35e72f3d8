/*
 * Helpers shared by the window tests. handOver and openWindow start a QtFormWindow over a given
 * file system and bring it up shown and active. controlNamed finds a control through the form's
 * control table, and recordWindowUpdates appends a label to a list whenever a model or label
 * signals a change. linesOf, entriesOf and textsOf turn program strings into a QStringList through
 * displayText. MessageBoxAnswerer polls every 5 ms for an open modal QMessageBox, records what it
 * shows and dismisses it.
 */
#include "tests/app/WindowTestSupport.h"

#include "app/qt/DisplayText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScopedValueRollback>
#include <QTest>

namespace dorvane::testing {

form::SystemFactory handOver(std::unique_ptr<platform::FileSystem> fileSystem) {
    // The unique_ptr sits behind a shared_ptr so the lambda stays copyable; the first call moves
    // the file system out, and any later call gets an empty pointer.
    auto held = std::make_shared<std::unique_ptr<platform::FileSystem>>(std::move(fileSystem));
    return [held] { return std::move(*held); };
}

std::unique_ptr<qtskin::QtFormWindow> openWindow(std::unique_ptr<platform::FileSystem> fileSystem) {
    auto window = std::make_unique<qtskin::QtFormWindow>();
    // A failed start or activation only warns, so each test still gets its window and fails on its
    // own checks.
    if (!window->start(handOver(std::move(fileSystem)))) qWarning("the window did not start");
    window->showCentred();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window did not become active");
    return window;
}

QWidget* controlNamed(qtskin::QtFormWindow& window, const QString& name) {
    for (const form::ControlDescription& description : form::controlTable())
        if (name == QLatin1String(description.name.data(), static_cast<qsizetype>(description.name.size()))) return window.control(description.id);
    return nullptr;
}

void recordWindowUpdates(qtskin::QtFormWindow& window, QStringList& happened) {
    // The window is the context of each connection, so the connections end with the window;
    // happened is captured by reference and must outlive it.
    auto note = [&](auto* sender, auto signal, const char* what) {
        QObject::connect(sender, signal, &window, [&happened, what] { happened << what; });
    };
    note(window.drlb->model(), &QAbstractItemModel::modelReset, "drlb rows");
    note(window.fllb->model(), &QAbstractItemModel::modelReset, "fllb read");
    // The drive combo reports added items, not resets, so rowsInserted is watched there.
    note(window.drvcb->model(), &QAbstractItemModel::rowsInserted, "drvcb item");
    note(window.sdrlb->model(), &QAbstractItemModel::modelReset, "sdrlb read");
    note(window.allfldlb->model(), &QAbstractItemModel::modelReset, "allfldlb read");
    note(window.cursdl, &qtskin::AcceleratorLabel::textWritten, "cursdl");
    note(window.dfl, &qtskin::AcceleratorLabel::textWritten, "dfl");
    note(window.seldirl, &qtskin::AcceleratorLabel::textWritten, "seldirl");
}

QStringList linesOf(const playlist::LineBuffer& buffer) {
    QStringList lines;
    for (int i = 0; i < buffer.count(); ++i) lines << qtskin::displayText(buffer.line(i));
    return lines;
}

QStringList entriesOf(const playlist::FolderListing& listing) { return textsOf(listing.entries()); }

QStringList textsOf(const std::vector<std::string>& texts) {
    QStringList result;
    for (const std::string& text : texts) result << qtskin::displayText(text);
    return result;
}

MessageBoxAnswerer::MessageBoxAnswerer() {
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::answerOpenBox);
    timer_.start(5);
}

void MessageBoxAnswerer::answerOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // lookFirst may run an event loop during which the timer fires again; answering_ keeps that
    // nested tick from answering the same box twice, and the rollback clears it on every return.
    if (answering_ || box == nullptr || !box->isVisible()) return;
    const QScopedValueRollback<bool> answering(answering_, true);
    Shown seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.modality = box->windowModality();
    if (QWidget* owner = box->parentWidget()) seen.ownerCaption = owner->windowTitle();
    shown.push_back(seen);
    // The box lives until its event loop gets control back, which is after this call.
    if (lookFirst) lookFirst(*box);
    // lookFirst may already have closed the box, and then nothing more is done; otherwise OK is
    // clicked, or the box is rejected when it has no OK button.
    if (!box->isVisible()) return;
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

}  // namespace dorvane::testing

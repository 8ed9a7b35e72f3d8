#include "app/qt/ErrorBox.h"

#include "app/qt/DisplayText.h"
#include "app/qt/X11WindowHints.h"
#include "ProgramIdentity.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWidget>

namespace dorvane::qtskin {
namespace {

// The window manager draws the caption in a font of its own, beside the window's icon and up
// to three buttons about as wide as the bar is high; the desktop's bold title font stands in.
int titleBarWidthFor(const QString& caption) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int buttonWidth = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 4 * buttonWidth;
}

// A message box as the system shows one: plain text, a close button as its only window
// control (Qt asks for that; Openbox needs more), and wide enough for the whole caption.
void prepareMessageBox(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    // The box makes itself as wide as its layout needs each time it shows.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidthFor(box.windowTitle()), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    offerOnlyCloseOnOpenbox(box);
}

}  // namespace

void showErrorBox(QWidget* owner, std::string_view text) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QMessageBox box(QMessageBox::Critical, displayText(ApplicationTitle), displayText(text),
                    QMessageBox::Ok, owner ? owner->window() : nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    prepareMessageBox(box);
    box.exec();
}

void showStartupFailureBox(std::string_view text) {
    // Qt adds the display name to every caption that does not end with it; this box carries
    // its own caption alone.
    const QString displayName = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(QString());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), displayText(text), QMessageBox::Ok);
    prepareMessageBox(box);
    box.exec();
    QApplication::setApplicationDisplayName(displayName);
}

}  // namespace dorvane::qtskin

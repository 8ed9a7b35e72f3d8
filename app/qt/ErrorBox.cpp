#include "app/qt/ErrorBox.h"

#include "app/qt/DisplayText.h"
#include "playlist/PlaylistWalks.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace dorvane::qtskin {

void showErrorBox(QWidget* owner, std::string_view text) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QMessageBox box(QMessageBox::Critical, displayText(playlist::ApplicationTitle), displayText(text),
                    QMessageBox::Ok, owner ? owner->window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void showStartupFailureBox(std::string_view text) {
    // Qt adds the display name to every caption that does not end with it; this box carries
    // its own caption alone.
    const QString displayName = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(QString());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), displayText(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    QApplication::setApplicationDisplayName(displayName);
}

}  // namespace dorvane::qtskin

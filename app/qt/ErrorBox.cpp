#include "app/ErrorBox.h"

#include "app/DisplayText.h"
#include "app/ErrorMessageText.h"
#include "playlist/PlaylistWalks.h"

#include <QMessageBox>
#include <QWidget>

namespace dorvane::app {

void showErrorBox(QWidget* owner, std::string_view message) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QMessageBox box(QMessageBox::Critical, displayText(playlist::ApplicationTitle),
                    displayText(errorBoxText(message)), QMessageBox::Ok, owner ? owner->window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace dorvane::app

#include "app/ApplicationIcon.h"
#include "app/DisplayText.h"
#include "app/ErrorMessageText.h"
#include "app/dorvu.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "playlist/PlaylistWalks.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <string_view>

namespace {

int reportStartupFailure(std::string_view className, std::string_view message) {
    using dorvane::app::displayText;
    // Qt adds the display name to every caption that does not end with it; this box belongs to
    // no window of the program and carries its own caption alone.
    QApplication::setApplicationDisplayName(QString());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                    displayText(dorvane::app::startupFailureText(className, message)), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1;
}

}  // namespace

int main(int, char* argv[]) {
    // The program reads no command line; Qt gets only the program's name.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    QApplication::setApplicationName(QStringLiteral("dorvane"));
    // The title is the display name: every caption the program shows ends with it, so Qt's
    // rule of adding the display name to a caption that does not end with it adds nothing.
    QApplication::setApplicationDisplayName(dorvane::app::displayText(dorvane::playlist::ApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));
    QApplication::setOrganizationName(QStringLiteral("quendrix"));
    QApplication::setWindowIcon(dorvane::app::applicationIcon());

    std::unique_ptr<dorvane::app::Tdorvf> window;
    try {
        window = std::make_unique<dorvane::app::Tdorvf>(dorvane::platform::createSystemFileSystem());
        dorvane::app::dorvf = window.get();
        window->prepareFirstShow();
        window->show();
    } catch (const dorvane::Exception& error) {
        window.reset();
        return reportStartupFailure(error.className(), error.message());
    } catch (const std::exception& error) {
        window.reset();
        return reportStartupFailure("Exception", error.what());
    }
    return QApplication::exec();
}

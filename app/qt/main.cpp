#include "app/qt/ApplicationIcon.h"
#include "app/qt/DisplayText.h"
#include "app/qt/QtFormWindow.h"
#include "platform/FileSystem.h"
#include "playlist/PlaylistWalks.h"

#include <QApplication>

int main(int, char* argv[]) {
    using namespace dorvane;
    // The window reads no command line; Qt gets only the program's name.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    QApplication::setApplicationName(QStringLiteral("dorvane"));
    // The title is the display name: every caption the program shows ends with it, so Qt's
    // rule of adding the display name to a caption that does not end with it adds nothing.
    QApplication::setApplicationDisplayName(qtskin::displayText(playlist::ApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));
    QApplication::setOrganizationName(QStringLiteral("quendrix"));
    QApplication::setWindowIcon(qtskin::applicationIcon());

    qtskin::QtFormWindow window;
    if (!window.start(platform::createSystemFileSystem)) return 1;
    window.showCentred();
    return QApplication::exec();
}

#include "app/cli/CommandLineProgram.h"
#include "app/qt/ApplicationIcon.h"
#include "app/qt/DisplayText.h"
#include "app/qt/QtFormWindow.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/posix/StopSignals.h"
#include "playlist/PlaylistWalks.h"

#include <QApplication>

#include <string_view>
#include <vector>

int main(int argc, char* argv[]) {
    using namespace dorvane;
    // With arguments the program runs on the command line and never opens a display.
    if (argc > 1) {
        platform::stopCleanlyOn({SIGINT, SIGTERM, SIGHUP});
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        return cli::runCommandLine(arguments, platform::createSystemFileSystem,
                                   {stdout, stderr, platform::standardErrorIsTerminal()});
    }
    // A session that ends (SIGTERM, SIGHUP) takes no half-written playlist with it.
    platform::stopCleanlyOn({SIGTERM, SIGHUP});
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

#include "app/cli/CommandLineProgram.h"
#include "app/qt/ApplicationIcon.h"
#include "app/qt/DisplayText.h"
#include "app/qt/QtFormWindow.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "playlist/PlaylistWalks.h"

#include <QApplication>

#include <string_view>
#include <vector>

int main(int argc, char* argv[]) {
    using namespace dorvane;
    // With arguments the program runs on the command line and never opens a display.
    if (argc > 1) {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        return cli::runCommandLine(arguments, platform::createSystemFileSystem,
                                   {stdout, stderr, platform::standardErrorIsTerminal()});
    }
    // The window reads no command line; Qt gets only the program's name.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    QApplication::setApplicationName(QStringLiteral("dorvane"));
    // The title is the display name: every caption the program shows ends with it, so Qt's
    // rule of adding the display name to a caption that does not end with it adds nothing.
    QApplication::setApplicationDisplayName(qtskin::displayText(ApplicationTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion.data(), static_cast<int>(ProgramVersion.size())));
    QApplication::setOrganizationName(QStringLiteral("quendrix"));
    QApplication::setWindowIcon(qtskin::applicationIcon());

    qtskin::QtFormWindow window;
    if (!window.start(platform::createSystemFileSystem)) return 1;
    window.showCentred();
    return QApplication::exec();
}

#include "app/cli/CommandLineProgram.h"
#include "app/qt/ApplicationIcon.h"
#include "app/qt/DisplayText.h"
#include "app/qt/QtFormWindow.h"
#include "app/qt/WindowFailure.h"
#include "platform/FileSystem.h"
#include "playlist/PlaylistWalks.h"

#include <QApplication>

#include <optional>
#include <string>

int main(int argc, char* argv[]) {
    using namespace dorvane;
    // With arguments the program runs on the command line and never opens a display.
    if (argc > 1) return cli::commandLineMain(argc, argv, "dorvane");
    if (const std::string reason = qtskin::missingDisplayReason(); !reason.empty()) {
        qtskin::reportNoWindow(reason);
        return 1;
    }
    // The window reads no command line; Qt gets only the program's name.
    int qtArgumentCount = 1;
    std::optional<qtskin::WindowFailureGuard> failureGuard(std::in_place);
    QApplication application(qtArgumentCount, argv);
    failureGuard.reset();
    QApplication::setApplicationName(QStringLiteral("dorvane"));
    // The title is the display name: every caption the program shows ends with it, so Qt's
    // rule of adding the display name to a caption that does not end with it adds nothing.
    QApplication::setApplicationDisplayName(qtskin::displayText(playlist::ApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));
    QApplication::setOrganizationName(QStringLiteral("quendrix"));
    // The desktop entry's id: the Wayland app id, by which a desktop finds the entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("io.github.quendrix.Dorvane"));
    QApplication::setWindowIcon(qtskin::applicationIcon());

    qtskin::QtFormWindow window;
    if (!window.start(platform::createSystemFileSystem)) return 1;
    window.showCentred();
    return QApplication::exec();
}

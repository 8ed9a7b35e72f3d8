#include "app/cli/CommandLineProgram.h"
#include "app/qt/ApplicationIdentity.h"
#include "app/qt/QtFormWindow.h"
#include "app/qt/WindowFailure.h"
#include "platform/FileSystem.h"
#include "platform/StopSignals.h"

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
    // A session that ends takes no half-written playlist with it.
    platform::stopCleanlyAtSessionEnd();
    // The window reads no command line; Qt gets only the program's name.
    int qtArgumentCount = 1;
    std::optional<qtskin::WindowFailureGuard> failureGuard(std::in_place);
    QApplication application(qtArgumentCount, argv);
    failureGuard.reset();
    qtskin::setApplicationIdentity();

    qtskin::QtFormWindow window;
    if (!window.start(form::thisMachine)) return 1;
    window.showCentred();
    return QApplication::exec();
}

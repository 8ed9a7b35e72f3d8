/*
 * Runs the built program as a separate process and checks what the outside world sees of it:
 * window captions, icon names, geometry, standard error and the exit code. Drive M: is pointed at
 * a temporary tree through DORVANE_DRIVES. Tests that need a display run under a test X server and
 * skip themselves when it is not running. Each of them ends by asking the window or box to close
 * and waiting for the process to finish. startProgram is the launcher they share.
 */
#include "tests/app/XServer.h"
#include "tests/support/WorkedExample.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using dorvane::testing::TempTree;
using dorvane::testing::XServer;

namespace {

// Later inserts win: the server's variables come first and the extra ones go over them, but
// QT_QPA_PLATFORM and DORVANE_DRIVES are set last, so the extra variables cannot change them.
void startProgram(QProcess& program, const XServer& server, const QString& drives, const QString& folder,
                  const QProcessEnvironment& more = {}) {
    QProcessEnvironment environment = server.environment();
    environment.insert(more);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DORVANE_DRIVES", drives);
    program.setProcessEnvironment(environment);
    // The working folder is where the program starts: with Music as the working folder, Alt+O in
    // the first test gives the caption "M:\Music\" followed by the title.
    program.setWorkingDirectory(folder);
    program.start(DORVANE_PROGRAM, {});
}

}  // namespace

class ProgramProcessTest : public QObject {
    Q_OBJECT

private slots:
    void captionsAreExactlyTheTitleAndTheWalkPath() {
        XServer server;
        if (!server.running()) QSKIP("Xvfb is not available");
        TempTree tree;
        dorvane::testing::buildWorkedExample(tree);
        QProcess program;
        startProgram(program, server, "M=" + QString::fromStdString(tree.root().string()),
                     QString::fromStdString(tree.path("Music").string()));

        // The window is found by its title, and must then be exactly 620 by 446 at 202, 161 with a
        // 32 by 32 icon.
        const std::optional<XServer::WindowId> window = server.waitForWindow("Dorvane by quendrix");
        QVERIFY(window);
        QCOMPARE(server.plainCaption(*window), QString("Dorvane by quendrix"));
        QCOMPARE(server.geometry(*window), QRect(202, 161, 620, 446));
        QCOMPARE(server.iconSize(*window), QSize(32, 32));
        // The task bar's text is the title, whatever the caption says later.
        QCOMPARE(server.plainIconName(*window).value_or("no WM_ICON_NAME"), QString("Dorvane by quendrix"));
        QCOMPARE(server.utf8IconName(*window), QString("Dorvane by quendrix"));

        // This part runs only when xdotool is installed. It focuses the window, presses Alt+O and
        // waits for the caption to become the walk path followed by the title, while both icon
        // names stay the bare title.
        if (!QStandardPaths::findExecutable("xdotool").isEmpty()) {
            QProcess keys;
            keys.setProcessEnvironment(server.environment());
            keys.start("xdotool", {"windowfocus", "--sync", QString::number(*window), "key", "alt+o"});
            QVERIFY(keys.waitForFinished(20000));
            QVERIFY(server.waitForCaption(*window, "M:\\Music\\ - Dorvane by quendrix"));
            QCOMPARE(server.plainCaption(*window), QString("M:\\Music\\ - Dorvane by quendrix"));
            QCOMPARE(server.plainIconName(*window).value_or("no WM_ICON_NAME"), QString("Dorvane by quendrix"));
            QCOMPARE(server.utf8IconName(*window), QString("Dorvane by quendrix"));
        }

        // Closing the window must let the program end on its own with a normal exit and code 0.
        server.askToClose(*window);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // The desktop's font as qt6ct, the Qt desktop settings tool, hands it to every Qt program.
    void desktopFontSetInQt6ctScalesTheWindow_data() {
        QTest::addColumn<QByteArray>("fonts");
        QTest::addColumn<QSize>("size");
        // Builds the settings file's general font line; only the point size differs between rows.
        auto general = [](const char* points) {
            return "[Fonts]\ngeneral=\"Sans Serif," + QByteArray(points) + ",-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n";
        };
        QTest::newRow("9 points keep the table") << general("9") << QSize(620, 446);
        // The window's size is 620 by 446 times the row's factor: 930 = 620 × 1.5 and 669 = 446 ×
        // 1.5, then 1240 and 892 at a factor of 2.
        QTest::newRow("12 points scale it by 1.5") << general("12") << QSize(930, 669);
        QTest::newRow("16 points double it") << general("16") << QSize(1240, 892);
    }
    void desktopFontSetInQt6ctScalesTheWindow() {
        QFETCH(QByteArray, fonts);
        QFETCH(QSize, size);
        // Without the qt6ct theme plugin in Qt's plugin folder, the settings file below would
        // never reach the program.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/libqt6ct.so"))
            QSKIP("qt6ct is not installed");
        XServer server;
        if (!server.running()) QSKIP("Xvfb is not available");
        TempTree tree;
        tree.folder("Music");
        // XDG_CONFIG_HOME points at a temporary folder that holds qt6ct/qt6ct.conf, so the row's
        // font is what the program reads, not the user's own settings.
        QTemporaryDir settings;
        QVERIFY(QDir(settings.path()).mkpath("qt6ct"));
        QFile configuration(settings.filePath("qt6ct/qt6ct.conf"));
        QVERIFY(configuration.open(QIODevice::WriteOnly));
        configuration.write("[Appearance]\nstyle=Fusion\n" + fonts);
        configuration.close();
        QProcessEnvironment theme;
        theme.insert("QT_QPA_PLATFORMTHEME", "qt6ct");
        theme.insert("XDG_CONFIG_HOME", settings.path());
        QProcess program;
        startProgram(program, server, "M=" + QString::fromStdString(tree.root().string()),
                     QString::fromStdString(tree.path("Music").string()), theme);

        const std::optional<XServer::WindowId> window = server.waitForWindow("Dorvane by quendrix");
        QVERIFY(window);
        QCOMPARE(server.geometry(*window).size(), size);
        server.askToClose(*window);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
    }

    void withoutADisplayTheWindowSaysWhyAndHowToWorkWithoutIt_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("reason");
        // The expected reason text, which must appear word for word in the program's message.
        QTest::newRow("none named") << QString() << "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        // A display no server answers, as after an ssh login without X forwarding.
        QTest::newRow("none answers") << ":9876" << "could not connect to display :9876";
    }

    void withoutADisplayTheWindowSaysWhyAndHowToWorkWithoutIt() {
        QFETCH(QString, display);
        QFETCH(QString, reason);
        TempTree tree;
        // Starts from the test's own environment and removes every variable that could name a
        // display or a platform, so the program finds a display only when the row sets DISPLAY.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(variable);
        if (!display.isEmpty()) environment.insert("DISPLAY", display);
        environment.insert("DORVANE_DRIVES", "M=" + QString::fromStdString(tree.root().string()));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(DORVANE_PROGRAM, {});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // A normal exit with code 1: the program reports the failure on standard error and returns
        // rather than crashing. Its message gives the reason and points at the command-line way to
        // work.
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 "dorvane: cannot open the window: " + reason +
                     "\nWithout a display, give a command, as in 'dorvane list-all FOLDER'; see 'dorvane --help'.\n");
    }

    void failureWhileStartingShowsApplicationErrorAndEndsWithOne() {
        XServer server;
        if (!server.running()) QSKIP("Xvfb is not available");
        TempTree tree;
        // The only drive's root is missing, so the first read of the start folder fails.
        QProcess program;
        // The start folder is the tree's root, which exists, while drive M: maps to a folder that
        // does not.
        startProgram(program, server, "M=" + QString::fromStdString(tree.path("missing").string()),
                     QString::fromStdString(tree.root().string()));

        // The failure appears as a box titled "Application Error", and closing it must end the
        // program with code 1.
        const std::optional<XServer::WindowId> box = server.waitForWindow("Application Error");
        QVERIFY(box);
        QCOMPARE(server.plainCaption(*box), QString("Application Error"));
        server.askToClose(*box);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
    }
};

// The test process opens no windows of its own; only the program it starts needs the display.
QTEST_GUILESS_MAIN(ProgramProcessTest)
#include "ProgramProcessTest.moc"

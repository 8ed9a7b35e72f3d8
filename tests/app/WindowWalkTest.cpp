/*
 * Drives the List One and List All commands through clicks on the window. It checks the memo log,
 * the labels, the title and the playlist files written into a temporary tree built from the worked
 * example. init builds the tree and opens the window at Music before each test, and cleanup closes
 * the window and deletes Music so the next init starts afresh. Further tests cover a failed save
 * shown in a message box, a drive error and a second command arriving from events handled during a
 * walk, and closing the window while idle or mid-walk.
 */
#include "app/qt/DisplayText.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/WorkedExample.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>

using namespace dorvane;
using namespace dorvane::testing;

namespace {

QString text(const qtskin::AcceleratorLabel* label) { return qtskin::displayText(label->text()); }

// The run logs the worked example's tree gives, as the window draws them.
QStringList listOneLog() { return textsOf(WorkedExampleListOneLog); }
QStringList listAllLog() { return textsOf(WorkedExampleListAllLog); }

}  // namespace

class WindowWalkTest : public QObject {
    Q_OBJECT

private:
    // tree_ lasts across tests; only its Music folder is deleted between them, so each init
    // rebuilds the example into the same root.
    TempTree tree_;
    std::unique_ptr<qtskin::QtFormWindow> window_;

    // What List One writes: a playlist in each subfolder, and the group in place of Music's own.
    void expectListOneFiles() {
        // Music's file holds the group text naming Jazz and Rock; each child folder lists its MP3
        // files with CRLF endings; List One goes one level deep, so Live under Rock gets no
        // playlist.
        QCOMPARE(tree_.read("Music/Music.m3u"), testing::groupPlaylistText({"Jazz", "Rock"}));
        QCOMPARE(tree_.read("Music/Jazz/Jazz.m3u"), std::string("a.mp3\r\nb.mp3\r\n"));
        QCOMPARE(tree_.read("Music/Rock/Rock.m3u"), std::string("r.mp3\r\n"));
        QVERIFY(!tree_.exists("Music/Rock/Live/Live.m3u"));
    }

private slots:
    void init() {
        buildWorkedExample(tree_);
        window_ = openWindow(fileSystemOnTree(tree_, "Music"));
    }
    void cleanup() {
        window_.reset();
        std::filesystem::remove_all(tree_.path("Music"));
    }

    void listOneWritesTheExamplePlaylistsAndLog() {
        // genecb is the tick that lets List One write files; without it the run only logs, as
        // listOneWithoutTheTickWritesNothing shows.
        QTest::mouseClick(window_->genecb, Qt::LeftButton);
        QVERIFY(window_->genecb->isChecked());
        QTest::mouseClick(window_->lstcb, Qt::LeftButton);

        QCOMPARE(linesOf(window_->m3tm->lines()), listOneLog());
        QCOMPARE(window_->m3tm->toPlainText(), listOneLog().join('\n'));
        // Three directories are Music, Jazz and Rock; four files are 01 Intro.mp3, a.mp3, b.mp3
        // and r.mp3, matching DirCount and FileTotal below.
        QCOMPARE(text(window_->cursdl), QString("3 Directories processed, 4 Files listed..."));
        QCOMPARE(text(window_->dfl), QString());
        QCOMPARE(window_->windowTitle(), QString("M:\\Music\\ - Dorvane by quendrix"));
        // grpme holds the group playlist line by line, so the file text is split at CRLF with the
        // trailing empty part dropped before comparing.
        QCOMPARE(linesOf(window_->form().grpme), QString::fromStdString(testing::groupPlaylistText({"Jazz", "Rock"})).split("\r\n", Qt::SkipEmptyParts));
        QCOMPARE(window_->form().DirCount(), 3);
        QCOMPARE(window_->form().FileTotal(), 4);
        expectListOneFiles();
    }

    // The window has no error stream: the memo's last lines carry the warning, drawn as text.
    void theRunLogEndsWithTheWarningAboutLinesPlayersLose() {
        // The file is added after init, so the window is opened again to read a tree that includes
        // it; the assignment closes the previous window.
        tree_.file("Music/Rock/#6 Hidden.mp3");
        window_ = openWindow(fileSystemOnTree(tree_, "Music"));
        QTest::mouseClick(window_->lstcb, Qt::LeftButton);
        const QStringList lines = window_->m3tm->toPlainText().split('\n');
        // The last three memo lines are a blank separator, the warning, and the indented path of
        // the skipped file.
        QCOMPARE(lines.mid(lines.size() - 3),
                 (QStringList{"", "Players skip playlist lines beginning with \"#\"; not played:",
                              "  M:\\Music\\Rock\\#6 Hidden.mp3"}));
    }

    void listOneWithoutTheTickWritesNothing() {
        QTest::mouseClick(window_->lstcb, Qt::LeftButton);
        QCOMPARE(linesOf(window_->m3tm->lines()), listOneLog());
        QVERIFY(!tree_.exists("Music/Music.m3u"));
        QVERIFY(!tree_.exists("Music/Rock/Rock.m3u"));
    }

    // List All visits each subfolder in turn and leaves the window on the last one, Rock; Rock's
    // file holds the group for Live, and Music gets no playlist at all.
    void listAllMovesTheWindowThroughEverySubfolder() {
        QTest::mouseClick(window_->genecb, Qt::LeftButton);
        QTest::mouseClick(window_->lstall, Qt::LeftButton);

        QCOMPARE(linesOf(window_->m3tm->lines()), listAllLog());
        QCOMPARE(qtskin::displayText(window_->drlb->tree().folder()), QString("M:\\Music\\Rock"));
        QCOMPARE(text(window_->seldirl), QString("M:\\Music\\Rock"));
        QCOMPARE(qtskin::displayText(window_->allfldlb->listing().folder()), QString("M:\\Music\\Rock"));
        QCOMPARE(text(window_->dfl), QString());
        QCOMPARE(window_->windowTitle(), QString("M:\\Music\\Rock\\ - Dorvane by quendrix"));
        for (const auto& [playlist, playlistText] : WorkedExampleTrackPlaylists)
            QCOMPARE(tree_.read(playlist), playlistText);
        QCOMPARE(tree_.read("Music/Rock/Rock.m3u"), testing::groupPlaylistText({"Live"}));
        QVERIFY(!tree_.exists("Music/Music.m3u"));
    }

    void failedSaveIsShownAndTheProgramGoesOn() {
        // A folder where the playlist should go cannot be replaced by a file.
        tree_.folder("Music/Rock/Rock.m3u");
        QTest::mouseClick(window_->genecb, Qt::LeftButton);
        // The answerer must exist before the click, since the box opens while the click is still
        // being handled.
        MessageBoxAnswerer answerer;
        QTest::mouseClick(window_->lstcb, Qt::LeftButton);

        QCOMPARE(answerer.shown.size(), std::size_t(1));
        const MessageBoxAnswerer::Shown& box = answerer.shown.front();
        QCOMPARE(box.caption, QString("Dorvane by quendrix"));
        QCOMPARE(box.ownerCaption, QString("M:\\Music\\ - Dorvane by quendrix"));
        QCOMPARE(box.text, QString("Cannot create file M:\\Music\\Rock\\Rock.m3u."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.modality, Qt::ApplicationModal);
        // What the failed command did stays.
        QCOMPARE(linesOf(window_->m3tm->lines()), listOneLog().mid(0, 6));
        // dfl names the file that failed; Music.m3u still holds its own MP3 list, because the
        // group replaces it only at the end of a full run.
        QCOMPARE(text(window_->dfl), QString("M:\\Music\\Rock\\Rock.m3u"));
        QCOMPARE(tree_.read("Music/Music.m3u"), std::string("01 Intro.mp3\r\n"));

        // With the folder gone both commands succeed, and the answerer still counts one box, so
        // neither run opened another.
        std::filesystem::remove(tree_.path("Music/Rock/Rock.m3u"));
        QTest::mouseClick(window_->lstcb, Qt::LeftButton);
        QCOMPARE(linesOf(window_->m3tm->lines()), listOneLog());
        expectListOneFiles();
        QTest::mouseClick(window_->lstall, Qt::LeftButton);
        QCOMPARE(linesOf(window_->m3tm->lines()), listAllLog());
        QCOMPARE(answerer.shown.size(), std::size_t(1));
    }

    void errorInsideTheWalksPendingEventsLetsTheWalkGoOn() {
        tree_.folder("Gone");
        // The old window is closed first so that only the new window, over drives M and N, takes
        // part in the test.
        window_.reset();
        window_ = openWindow(fileSystemWithDrives({{'M', tree_.path("")}, {'N', tree_.path("Gone")}},
                                                  tree_.path("Music")));
        MessageBoxAnswerer answerer;
        int pendingSteps = 0;
        // The zero-delay timer fires while the walk handles pending events: it deletes the folder
        // behind drive N and picks that drive with Down. The error shows in one box, pendingSteps
        // proves the step ran once, and List One still logs fully with the tree left on Music.
        QTimer::singleShot(0, window_.get(), [&] {
            ++pendingSteps;
            // The user picks a drive that has gone away meanwhile.
            std::filesystem::remove_all(tree_.path("Gone"));
            window_->drvcb->setFocus();
            QTest::keyClick(window_->drvcb, Qt::Key_Down);
        });
        window_->lstcb->click();

        QCOMPARE(pendingSteps, 1);
        QCOMPARE(answerer.shown.size(), std::size_t(1));
        QCOMPARE(answerer.shown.front().caption, QString("Dorvane by quendrix"));
        QVERIFY(answerer.shown.front().text.endsWith('.'));
        QCOMPARE(linesOf(window_->m3tm->lines()), listOneLog());
        QCOMPARE(qtskin::displayText(window_->drlb->tree().folder()), QString("M:\\Music"));
    }

    void listOneClickedDuringAWalkRunsWholeBeforeTheWalkGoesOn() {
        // The queued click runs inside the outer walk's event handling, so the second List One
        // runs nested and completes before the outer walk resumes.
        QTimer::singleShot(0, window_.get(), [&] { QTest::mouseClick(window_->lstcb, Qt::LeftButton); });
        QTest::mouseClick(window_->lstcb, Qt::LeftButton);
        // The outer walk had logged its folder; the inner one cleared the log and ran whole;
        // the outer one then listed its two subfolders and closed its group.
        QStringList expected = listOneLog();
        expected << listOneLog().mid(2);
        QCOMPARE(linesOf(window_->m3tm->lines()), expected);
    }

    void closingWhileIdleEndsTheEventLoopWithCodeZero() {
        // Closing while idle ends exec() with code 0, while the window still reports itself
        // visible afterwards.
        QTimer::singleShot(0, window_.get(), [&] { window_->close(); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(window_->isVisible());
    }

    void closingDuringAWalkLetsItFinishAndThenEnds() {
        QTest::mouseClick(window_->genecb, Qt::LeftButton);
        bool visibleAfterClose = false;
        QStringList logWhenClosed;
        // The outer timer starts List One from inside exec(); the inner timer fires during the
        // walk's pending events, after two log lines, and closes the window. The walk still
        // finishes its log and files, and only then does exec() return 0.
        QTimer::singleShot(0, window_.get(), [&] {
            QTimer::singleShot(0, window_.get(), [&] {
                window_->close();
                visibleAfterClose = window_->isVisible();
                logWhenClosed = linesOf(window_->m3tm->lines());
            });
            window_->lstcb->click();
        });
        QCOMPARE(QApplication::exec(), 0);

        QVERIFY(visibleAfterClose);
        QVERIFY(window_->isVisible());
        QCOMPARE(logWhenClosed, listOneLog().mid(0, 2));
        QCOMPARE(linesOf(window_->m3tm->lines()), listOneLog());
        expectListOneFiles();
    }
};

QTEST_MAIN(WindowWalkTest)
#include "WindowWalkTest.moc"

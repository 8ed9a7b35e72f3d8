/*
 * Checks which keys run the List One and List All commands, tick the Generate Files box, or do
 * nothing, depending on the control that has focus. Each data row focuses a named control, sends
 * one key with its modifiers, and then checks three things: which command the run log shows,
 * whether the box is ticked, and where focus ended. Before each test, init adds Music/Oldies to
 * the worked example tree and opens a window on Music. cleanup destroys that window, so every row
 * starts from a log of "None" and an unticked box.
 */
#include "app/qt/DisplayText.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/WorkedExample.h"

#include <QApplication>
#include <QTest>

using namespace dorvane;
using namespace dorvane::testing;

namespace {

// Which command the run log shows: each leaves its own last group line.
QString commandThatRan(const qtskin::QtFormWindow& window) {
    // The checks run in order: "None" alone means nothing ran. The Rock.m3u line is tested before
    // Music.m3u, so a log holding both lines counts as List All.
    const QStringList log = linesOf(window.m3tm->lines());
    if (log == QStringList{"None"}) return "none";
    if (log.contains(" --> M:\\Music\\Rock\\Rock.m3u")) return "List All";
    if (log.contains(" --> M:\\Music\\Music.m3u")) return "List One";
    return "unexpected: " + log.join(" | ");
}

}  // namespace

class WindowKeyboardTest : public QObject {
    Q_OBJECT

private:
    // Declared before window_, so the window is destroyed before the tree it reads.
    TempTree tree_;
    std::unique_ptr<qtskin::QtFormWindow> window_;

private slots:
    void init() {
        buildWorkedExample(tree_);
        // Oldies gives the tree a row starting with O, which the plain-letter search test moves
        // to.
        tree_.folder("Music/Oldies");
        window_ = openWindow(fileSystemOnTree(tree_, "Music"));
    }
    void cleanup() { window_.reset(); }

    // focus and focusAfter are control names looked up through controlNamed. Keys and modifiers
    // are stored as int and cast back when fetched.
    void keysRunCommandsOnlyWhereTheyShould_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("focusAfter");
        auto row = [](const char* name, const char* focus, Qt::Key key, Qt::KeyboardModifiers modifiers,
                      const char* command, bool ticked, const char* focusAfter) {
            QTest::newRow(name) << QString(focus) << int(key) << int(modifiers) << QString(command) << ticked
                                << QString(focusAfter);
        };
        // Alt with a command's letter runs that command from controls that don't take plain
        // letters, and focus stays where it was.
        row("Alt+O in the tree", "drlb", Qt::Key_O, Qt::AltModifier, "List One", false, "drlb");
        row("Alt+A in the run log", "m3tm", Qt::Key_A, Qt::AltModifier, "List All", false, "m3tm");
        row("Alt+O in the drive box", "drvcb", Qt::Key_O, Qt::AltModifier, "List One", false, "drvcb");
        // Alt+G runs nothing: it ticks the box and moves focus onto it.
        row("Alt+G in the tree", "drlb", Qt::Key_G, Qt::AltModifier, "none", true, "genecb");
        // On a button or the check box a bare letter acts like its Alt form, with or without
        // Shift. G still moves focus to the box, but Ctrl+O does nothing.
        row("O on List All", "lstall", Qt::Key_O, Qt::NoModifier, "List One", false, "lstall");
        row("A on List One", "lstcb", Qt::Key_A, Qt::NoModifier, "List All", false, "lstcb");
        row("O on the check box", "genecb", Qt::Key_O, Qt::NoModifier, "List One", false, "genecb");
        row("Shift+O on List One", "lstcb", Qt::Key_O, Qt::ShiftModifier, "List One", false, "lstcb");
        row("G on List One", "lstcb", Qt::Key_G, Qt::NoModifier, "none", true, "genecb");
        row("Ctrl+O on List One", "lstcb", Qt::Key_O, Qt::ControlModifier, "none", false, "lstcb");
        // In the lists, the tree, the run log and the drive box, a bare letter runs no command.
        row("O in the tree", "drlb", Qt::Key_O, Qt::NoModifier, "none", false, "drlb");
        row("O in the run log", "m3tm", Qt::Key_O, Qt::NoModifier, "none", false, "m3tm");
        row("A in the file list", "fllb", Qt::Key_A, Qt::NoModifier, "none", false, "fllb");
        row("G in the drive box", "drvcb", Qt::Key_G, Qt::NoModifier, "none", false, "drvcb");
        // Space, Return and keypad Enter press the focused button, and Escape does nothing.
        row("Space on List One", "lstcb", Qt::Key_Space, Qt::NoModifier, "List One", false, "lstcb");
        row("Return on List One", "lstcb", Qt::Key_Return, Qt::NoModifier, "List One", false, "lstcb");
        row("Enter on List All", "lstall", Qt::Key_Enter, Qt::KeypadModifier, "List All", false, "lstall");
        row("Escape on List One", "lstcb", Qt::Key_Escape, Qt::NoModifier, "none", false, "lstcb");
        // On the check box only Space ticks it. Return and Escape neither tick it nor run a
        // command.
        row("Space on the check box", "genecb", Qt::Key_Space, Qt::NoModifier, "none", true, "genecb");
        row("Return on the check box", "genecb", Qt::Key_Return, Qt::NoModifier, "none", false, "genecb");
        row("Escape on the check box", "genecb", Qt::Key_Escape, Qt::NoModifier, "none", false, "genecb");
        row("Return in the subfolder list", "sdrlb", Qt::Key_Return, Qt::NoModifier, "none", false, "sdrlb");
        row("Return in the run log", "m3tm", Qt::Key_Return, Qt::NoModifier, "none", false, "m3tm");
    }
    void keysRunCommandsOnlyWhereTheyShould() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, command);
        QFETCH(bool, ticked);
        QFETCH(QString, focusAfter);
        // Focus must really land on the starting control; otherwise the key would go to another
        // widget and the row would test the wrong case.
        QWidget* start = controlNamed(*window_, focus);
        start->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), start);

        QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // No waiting: a command runs within the key press, not after an animated click.
        QCOMPARE(commandThatRan(*window_), command);
        QCOMPARE(window_->genecb->isChecked(), ticked);
        QCOMPARE(QApplication::focusWidget(), controlNamed(*window_, focusAfter));
    }

    // The first Alt+G, sent from the tree, ticks the box and focuses it. The second goes to
    // whatever has focus, now the box, and unticks it.
    void altGFlipsTheBoxEachTime() {
        QTest::keyClick(window_->drlb, Qt::Key_G, Qt::AltModifier);
        QVERIFY(window_->genecb->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        QVERIFY(!window_->genecb->isChecked());
        QCOMPARE(QApplication::focusWidget(), window_->genecb);
    }

    // A bare O only moves the tree's current row to Oldies. The tree's folder stays M:\Music, so
    // selecting a row does not open it.
    void plainLetterInTheTreeSearchesItsRows() {
        const QModelIndex before = window_->drlb->currentIndex();
        QTest::keyClick(window_->drlb, Qt::Key_O);
        QCOMPARE(window_->drlb->currentIndex().data().toString(), QString("Oldies"));
        QVERIFY(window_->drlb->currentIndex() != before);
        QCOMPARE(qtskin::displayText(window_->drlb->tree().folder()), QString("M:\\Music"));
    }
};

QTEST_MAIN(WindowKeyboardTest)
#include "WindowKeyboardTest.moc"

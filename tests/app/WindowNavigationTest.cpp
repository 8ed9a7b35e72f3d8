/*
 * Checks moving between folders and drives in the main window. Opening a tree row by Enter or
 * double-click updates every list and label in a fixed order. A single click or arrow key only
 * selects a row. Arrow keys in the drive box switch drives at once. Clicking a subfolder entry
 * brings the MP3 list back to the listing's own folder. Ctrl and Shift clicks leave a single
 * selection. A long read shows the wait cursor only while it runs. Each test builds its own
 * temporary tree and window.
 */
#include "app/qt/DisplayText.h"
#include "tests/app/GeneratedFileSystem.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/WorkedExample.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

#include <filesystem>
#include <optional>

using namespace dorvane;
using namespace dorvane::testing;

namespace {

// The label text is passed through displayText so it compares with the plain strings the tests
// spell out, such as "M:\Music".
QString text(const qtskin::AcceleratorLabel* label) { return qtskin::displayText(label->text()); }

// Rows are matched by display text. If none matches it returns -1, and index(-1, 0) gives an
// invalid index that the caller's QVERIFY catches.
int rowOf(const qtskin::DirectoryTreeView* view, const QString& rowText) {
    const auto& rows = view->tree().rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (qtskin::displayText(rows[i].text) == rowText) return static_cast<int>(i);
    return -1;
}

}  // namespace

class WindowNavigationTest : public QObject {
    Q_OBJECT

private slots:
    // Each row names the start folder under the tree and the tree row to open, and says whether to
    // open it by double-click or by Enter. It then gives the folder expected afterwards, the MP3
    // entries expected in fllb, and the expected text of dfl.
    void openingARowCarriesEveryListAndLabelAlongInOrder_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("byDoubleClick");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("mp3Files");
        QTest::addColumn<QString>("count");
        QTest::newRow("subfolder by Enter") << "Music" << "Rock" << false << "M:\\Music\\Rock"
                                            << QStringList{"r.mp3"} << "1 Directories";
        QTest::newRow("subfolder by double-click") << "Music" << "Jazz" << true << "M:\\Music\\Jazz"
                                                   << QStringList{"a.mp3", "b.mp3"} << "0 Directories";
        QTest::newRow("ancestor by Enter") << "Music/Rock" << "Music" << false << "M:\\Music"
                                           << QStringList{"01 Intro.mp3"} << "2 Directories";
        QTest::newRow("root by double-click") << "Music/Rock" << "M:\\" << true << "M:\\" << QStringList{}
                                              << "1 Directories";
    }
    void openingARowCarriesEveryListAndLabelAlongInOrder() {
        QFETCH(QString, start);
        QFETCH(QString, row);
        QFETCH(bool, byDoubleClick);
        QFETCH(QString, folder);
        QFETCH(QStringList, mp3Files);
        QFETCH(QString, count);
        TempTree tree;
        buildWorkedExample(tree);
        auto window = openWindow(fileSystemOnTree(tree, start.toStdString()));
        QStringList happened;
        // happened collects the names of the updates as the window makes them, and is compared
        // with the fixed order below.
        recordWindowUpdates(*window, happened);

        const QModelIndex index = window->drlb->model()->index(rowOf(window->drlb, row), 0);
        QVERIFY(index.isValid());
        if (byDoubleClick) {
            // A single click comes before the double-click on the row's centre, as it does with a
            // real mouse.
            const QPoint centre = window->drlb->visualRect(index).center();
            QTest::mouseClick(window->drlb->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(window->drlb->viewport(), Qt::LeftButton, {}, centre);
        } else {
            // On the Enter path the row is made current first, so Return opens that row.
            window->drlb->setCurrentIndex(index);
            QTest::keyClick(window->drlb, Qt::Key_Return);
        }

        // The order is part of the contract: the tree rows first, then the subfolder and MP3
        // lists, the three labels, and the all-files list last.
        QCOMPARE(happened, (QStringList{"drlb rows", "sdrlb read", "fllb read", "cursdl", "dfl", "seldirl",
                                        "allfldlb read"}));
        QCOMPARE(qtskin::displayText(window->drlb->tree().folder()), folder);
        QCOMPARE(qtskin::displayText(window->sdrlb->listing().folder()), folder);
        QCOMPARE(qtskin::displayText(window->allfldlb->listing().folder()), folder);
        QCOMPARE(entriesOf(window->fllb->listing()), mp3Files);
        QCOMPARE(text(window->seldirl), folder);
        QCOMPARE(text(window->cursdl), folder);
        QCOMPARE(text(window->dfl), count);
        // The current tree row shows only the last part of the path. For example,
        // "M:\Music\Rock".section('\\', -1) gives "Rock", while the root stays "M:\".
        QCOMPARE(window->drlb->currentIndex().data().toString(), folder == "M:\\" ? folder : folder.section('\\', -1));
    }

    // A click on Rock, then Up and Home, move the current row to 0. The tree's folder, the
    // subfolder listing and seldirl all stay on M:\Music, so none of these opened a row.
    void singleClickAndArrowsOnlySelectARow() {
        TempTree tree;
        buildWorkedExample(tree);
        auto window = openWindow(fileSystemOnTree(tree, "Music"));
        const QModelIndex rock = window->drlb->model()->index(rowOf(window->drlb, "Rock"), 0);
        QTest::mouseClick(window->drlb->viewport(), Qt::LeftButton, {}, window->drlb->visualRect(rock).center());
        QCOMPARE(window->drlb->currentIndex(), rock);
        QTest::keyClick(window->drlb, Qt::Key_Up);
        QTest::keyClick(window->drlb, Qt::Key_Home);
        QCOMPARE(window->drlb->currentIndex().row(), 0);
        QCOMPARE(qtskin::displayText(window->drlb->tree().folder()), QString("M:\\Music"));
        QCOMPARE(qtskin::displayText(window->sdrlb->listing().folder()), QString("M:\\Music"));
        QCOMPARE(text(window->seldirl), QString("M:\\Music"));
    }

    void arrowKeysInTheDriveBoxSwitchDrivesAtOnce() {
        TempTree tree;
        buildWorkedExample(tree);
        tree.file("Other/Podcasts/p1.mp3", "mp3");
        tree.file("Other/readme.txt", "text");
        // Drive M maps the tree's root and N maps Other. The window starts in Music on M.
        auto window = openWindow(fileSystemWithDrives({{'M', tree.path("")}, {'N', tree.path("Other")}},
                                                      tree.path("Music")));
        QCOMPARE(window->drvcb->count(), 2);
        window->drvcb->setFocus();

        // Down moves to the second drive and opens its root at once, with no Enter. The subfolder
        // list shows only [Podcasts], and the all-files list shows only readme.txt.
        QTest::keyClick(window->drvcb, Qt::Key_Down);
        QCOMPARE(window->drvcb->currentText(), QString("n: []"));
        QCOMPARE(qtskin::displayText(window->drlb->tree().folder()), QString("N:\\"));
        QCOMPARE(entriesOf(window->sdrlb->listing()), QStringList{"[Podcasts]"});
        QCOMPARE(entriesOf(window->allfldlb->listing()), QStringList{"readme.txt"});
        QCOMPARE(text(window->seldirl), QString("N:\\"));
        QCOMPARE(text(window->cursdl), QString("N:\\"));

        // Up returns to M, and the window is back in M:\Music, the folder it started in, rather
        // than M:\.
        QTest::keyClick(window->drvcb, Qt::Key_Up);
        QCOMPARE(window->drvcb->currentText(), QString("m: []"));
        QCOMPARE(qtskin::displayText(window->drlb->tree().folder()), QString("M:\\Music"));
        QCOMPARE(entriesOf(window->fllb->listing()), QStringList{"01 Intro.mp3"});
        QCOMPARE(text(window->dfl), QString("2 Directories"));
    }

    void clickOnASubfolderEntryBringsTheMp3ListBack() {
        TempTree tree;
        buildWorkedExample(tree);
        auto window = openWindow(fileSystemOnTree(tree, "Music"));
        // The List One click leaves fllb on M:\Music\Rock, as the comment below notes.
        window->lstcb->click();
        // The walk leaves the MP3 list on the last subfolder it listed.
        QCOMPARE(qtskin::displayText(window->fllb->listing().folder()), QString("M:\\Music\\Rock"));

        // Row 2 of the subfolder list is [Jazz].
        const QModelIndex jazz = window->sdrlb->model()->index(2, 0);
        QCOMPARE(jazz.data().toString(), QString("[Jazz]"));
        QTest::mouseClick(window->sdrlb->viewport(), Qt::LeftButton, {}, window->sdrlb->visualRect(jazz).center());
        QCOMPARE(window->sdrlb->listing().selectedIndex(), 2);
        // A single click on an entry reloads the MP3 list for the subfolder list's own folder,
        // M:\Music, not for Jazz, and sets cursdl and dfl to match.
        QCOMPARE(qtskin::displayText(window->fllb->listing().folder()), QString("M:\\Music"));
        QCOMPARE(entriesOf(window->fllb->listing()), QStringList{"01 Intro.mp3"});
        QCOMPARE(text(window->cursdl), QString("M:\\Music"));
        QCOMPARE(text(window->dfl), QString("2 Directories"));
    }

    void ctrlAndShiftClicksKeepOneEntrySelected_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<Qt::KeyboardModifiers>("keysHeld");
        // Each of the three lists gets three rows: Ctrl, Shift, and both held.
        for (const char* list : {"fllb", "sdrlb", "allfldlb"}) {
            QTest::addRow("%s, Ctrl+click", list) << list << Qt::KeyboardModifiers(Qt::ControlModifier);
            QTest::addRow("%s, Shift+click", list) << list << Qt::KeyboardModifiers(Qt::ShiftModifier);
            QTest::addRow("%s, Ctrl+Shift+click", list) << list << (Qt::ControlModifier | Qt::ShiftModifier);
        }
    }
    void ctrlAndShiftClicksKeepOneEntrySelected() {
        QFETCH(QString, list);
        QFETCH(Qt::KeyboardModifiers, keysHeld);
        TempTree tree;
        buildWorkedExample(tree);
        // Jazz: two entries in each list, [.] and [..] among the subfolders.
        auto window = openWindow(fileSystemOnTree(tree, "Music/Jazz"));
        auto* view = qobject_cast<qtskin::FolderListingView*>(controlNamed(*window, list));
        QVERIFY(view);
        QVERIFY(view->model()->rowCount() >= 2);
        const auto clickRow = [&](int row, Qt::KeyboardModifiers keys) {
            const QPoint centre = view->visualRect(view->model()->index(row, 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, centre);
        };
        // A plain click selects row 0. The modified click on row 1 must then replace it: Ctrl does
        // not add a row and Shift does not extend a range. The listing's own selectedIndex must
        // agree with the view.
        clickRow(0, {});
        clickRow(1, keysHeld);
        QCOMPARE(view->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(view->selectionModel()->selectedIndexes().front().row(), 1);
        QCOMPARE(view->listing().selectedIndex(), 1);
    }

    void longReadShowsTheHourglassUntilItEnds_data() {
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<bool>("hourglass");
        // The probe looks before each entry is added, so the hourglass of entry 101 shows at entry 102.
        QTest::newRow("100 entries") << 100 << false;
        // 101 entries are enough to raise the hourglass, but the probe only sees it before adding
        // entry 102. So 100 entries stay below the threshold, and 102 is the smallest count that
        // shows it.
        QTest::newRow("102 entries") << 102 << true;
        QTest::newRow("400 entries") << 400 << true;
    }
    void longReadShowsTheHourglassUntilItEnds() {
        QFETCH(int, fileCount);
        QFETCH(bool, hourglass);
        auto files = std::make_unique<GeneratedFileSystem>(fileCount);
        // The raw pointer is taken before ownership moves into handOver, so onVisit can still be
        // set.
        GeneratedFileSystem* generated = files.get();
        bool waitCursorSeen = false;
        // The probe runs on each visited entry. Once a wait cursor has been seen, the flag stays
        // true.
        generated->onVisit = [&](int) {
            if (const QCursor* cursor = QGuiApplication::overrideCursor())
                waitCursorSeen = waitCursorSeen || cursor->shape() == Qt::WaitCursor;
        };
        // The window is built and started directly on the generated file system; start reports
        // whether the first read succeeded.
        qtskin::QtFormWindow window;
        QVERIFY(window.start(handOver(std::move(files))));
        QCOMPARE(waitCursorSeen, hourglass);
        // After the read no override cursor may remain, whether or not one was shown.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(window.allfldlb->model()->rowCount(), fileCount);
    }
};

QTEST_MAIN(WindowNavigationTest)
#include "WindowNavigationTest.moc"

/*
 * Checks what the window shows right after start for several start folders, and that the
 * application identity matches the installed desktop entry. Each test builds a TempTree, maps it
 * as drive M through fileSystemOnTree with a start folder, and opens the window with openWindow.
 * It then compares the tree rows, the three listings, the labels, the drive combo, the memo, the
 * tick box, the title and the focus. The local helpers pass program text through displayText so it
 * compares with QString literals.
 */
#include "app/qt/ApplicationIdentity.h"
#include "app/qt/DisplayText.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/WorkedExample.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QTest>

using namespace dorvane;
using namespace dorvane::testing;

namespace {

// The label's raw text goes through displayText so it compares equal to the plain QString literals
// the tests use.
QString text(const qtskin::AcceleratorLabel* label) { return qtskin::displayText(label->text()); }

// One string per row of the tree held by the view, in row order, each converted through
// displayText.
QStringList rowTexts(const qtskin::DirectoryTreeView* view) {
    QStringList rows;
    for (const navigation::TreeRow& row : view->tree().rows()) rows << qtskin::displayText(row.text);
    return rows;
}

}  // namespace

class WindowStartupTest : public QObject {
    Q_OBJECT

private slots:
    // On Wayland the desktop file name is the app id: a desktop that finds no entry of that
    // name shows a generic icon and no name for the window.
    void theApplicationNamesTheDesktopEntryThatIsInstalled() {
        // The identity must be set before the names are read; the desktop file name is then tied
        // to a .desktop file that must exist in the packaging directory.
        qtskin::setApplicationIdentity();
        QCOMPARE(QGuiApplication::desktopFileName(), QString("io.github.quendrix.dorvane"));
        QVERIFY(QFile::exists(DORVANE_PACKAGING_DIR "/" + QGuiApplication::desktopFileName() + ".desktop"));
        QCOMPARE(QApplication::applicationDisplayName(), QString("Dorvane by quendrix"));
    }

    // currentRow indexes the start folder within treeRows: the drive is row 0, so Music is row 1
    // and Jazz, one level deeper, is row 2.
    void firstPictureShowsTheStartFolder_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("treeRows");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<QStringList>("subfolders");
        QTest::addColumn<QStringList>("mp3Files");
        QTest::addColumn<QStringList>("allFiles");
        QTest::addColumn<QString>("count");
        // Music holds Jazz and Rock, 01 Intro.mp3, and cover.jpg added by the test, so the MP3
        // list has one file, the all-files list two, and the count reads 2 because [.] and [..]
        // are not counted.
        QTest::newRow("folder with subfolders")
            << "Music" << "M:\\Music" << QStringList{"M:\\", "Music", "Jazz", "Rock"} << 1
            << QStringList{"[.]", "[..]", "[Jazz]", "[Rock]"} << QStringList{"01 Intro.mp3"}
            << QStringList{"01 Intro.mp3", "cover.jpg"} << "2 Directories";
        // Jazz has no subfolders, so only [.] and [..] are listed and the count reads 0.
        QTest::newRow("folder without subfolders")
            << "Music/Jazz" << "M:\\Music\\Jazz" << QStringList{"M:\\", "Music", "Jazz"} << 2
            << QStringList{"[.]", "[..]"} << QStringList{"a.mp3", "b.mp3"} << QStringList{"a.mp3", "b.mp3"}
            << "0 Directories";
        // A root lists neither [.] nor [..]; its one subfolder counts as one.
        QTest::newRow("drive root") << "" << "M:\\" << QStringList{"M:\\", "Music"} << 0 << QStringList{"[Music]"}
                                    << QStringList{} << QStringList{} << "1 Directories";
    }
    void firstPictureShowsTheStartFolder() {
        QFETCH(QString, start);
        QFETCH(QString, folder);
        QFETCH(QStringList, treeRows);
        QFETCH(int, currentRow);
        QFETCH(QStringList, subfolders);
        QFETCH(QStringList, mp3Files);
        QFETCH(QStringList, allFiles);
        QFETCH(QString, count);
        TempTree tree;
        buildWorkedExample(tree);
        tree.file("Music/cover.jpg");  // listed among all files, not among the MP3 files
        auto window = openWindow(fileSystemOnTree(tree, start.toStdString()));

        QCOMPARE(rowTexts(window->drlb), treeRows);
        QCOMPARE(window->drlb->currentIndex().row(), currentRow);
        QVERIFY(window->drlb->selectionModel()->isRowSelected(currentRow));
        // Each listing is compared both as data and as its model's row count, so the listing and
        // what the view shows must agree.
        QCOMPARE(entriesOf(window->sdrlb->listing()), subfolders);
        QCOMPARE(window->sdrlb->model()->rowCount(), subfolders.size());
        QCOMPARE(entriesOf(window->fllb->listing()), mp3Files);
        QCOMPARE(window->fllb->model()->rowCount(), mp3Files.size());
        QCOMPARE(entriesOf(window->allfldlb->listing()), allFiles);
        QCOMPARE(window->allfldlb->model()->rowCount(), allFiles.size());
        QCOMPARE(text(window->seldirl), folder);
        QCOMPARE(text(window->cursdl), folder);
        QCOMPARE(text(window->dfl), count);
        QCOMPARE(window->drvcb->currentText(), QString("m: []"));
        QCOMPARE(window->m3tm->toPlainText(), QString("None"));
        QCOMPARE(linesOf(window->m3tm->lines()), QStringList{"None"});
        QVERIFY(!window->genecb->isChecked());
        QCOMPARE(window->windowTitle(), QString("Dorvane by quendrix"));
        QCOMPARE(QApplication::focusWidget(), window->drlb);
    }

    void longStartFolderIsShortenedToTheLabelWidth() {
        TempTree tree;
        const std::string deep = "Music/A rather long collection name/Another long folder name/Album";
        tree.folder(deep);
        auto window = openWindow(fileSystemOnTree(tree, deep));
        const QString whole = "M:\\Music\\A rather long collection name\\Another long folder name\\Album";
        QCOMPARE(text(window->cursdl), whole);
        const QString shown = text(window->seldirl);
        QVERIFY2(shown != whole && shown.endsWith("\\Album"), qPrintable(shown));
        QVERIFY2(shown.contains("...\\"), qPrintable(shown));
        QVERIFY(QFontMetrics(window->seldirl->font()).horizontalAdvance(shown) <= 201);
    }

    // An ampersand in a folder name must come through as a plain character in every label; R&B
    // holds one subfolder, Soul, so the count reads 1.
    void folderWithAnAmpersandKeepsItInTheLabelTexts() {
        TempTree tree;
        tree.folder("R&B/Soul");
        auto window = openWindow(fileSystemOnTree(tree, "R&B"));
        QCOMPARE(text(window->seldirl), QString("M:\\R&B"));
        QCOMPARE(text(window->cursdl), QString("M:\\R&B"));
        QCOMPARE(text(window->dfl), QString("1 Directories"));
    }
};

QTEST_MAIN(WindowStartupTest)
#include "WindowStartupTest.moc"

/*
 * Exercises three of the window's Qt controls: the folder listing view, the accelerator label and
 * the run log memo. The label tests grab the label's pixels and compare them with text painted
 * plainly in the same font and size, so any difference is something only the label draws. The run
 * log tests fill a LineBuffer and tell the memo about the changes in one of two ways: line by
 * line, as the form does outside a walk, or all at once, as at a walk's pass. They then check the
 * memo's text, its scroll bars and which part of the newest line is in view. The list tests open a
 * whole window over a GeneratedFileSystem, so a listing can hold a hundred thousand entries
 * without touching the disk.
 */
#include "app/qt/AcceleratorLabel.h"
#include "app/qt/FolderListingView.h"
#include "app/qt/RunLogMemo.h"
#include "app/qt/WindowFont.h"
#include "tests/app/GeneratedFileSystem.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace dorvane;
using namespace dorvane::testing;

namespace {

// Paints the label itself in the window's font, at the same fixed 120 by 13 size as plainPicture,
// so the two images can be compared pixel for pixel; the text goes in through setText, so its
// ampersands are read the way the label reads them.
QImage labelPicture(const std::string& text) {
    qtskin::AcceleratorLabel label;
    label.setFont(qtskin::windowFont());
    label.setFixedSize(120, 13);
    label.setText(text);
    return label.grab().toImage();
}

// The text drawn as plain characters, with nothing read as an accelerator.
QImage plainPicture(const QString& text) {
    // An empty label supplies the same background and palette the real label paints with, so
    // drawing on its grab leaves only the glyphs to differ.
    qtskin::AcceleratorLabel reference;
    reference.setFixedSize(120, 13);
    QImage picture = reference.grab().toImage();
    QPainter painter(&picture);
    painter.setFont(qtskin::windowFont());
    painter.setPen(reference.palette().color(QPalette::WindowText));
    // drawText is given no mnemonic flag, so every '&' here is drawn as a literal character.
    painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    return picture;
}

// The rows in which two pictures of the same size differ.
QList<int> differingRows(const QImage& a, const QImage& b) {
    // Each row goes in once, at its first differing pixel, and in increasing order, so front() is
    // the topmost differing row; both images must be the same size, since only the first one's
    // bounds are read.
    QList<int> rows;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows << y;
                break;
            }
    return rows;
}

// The run log in the window's font at its size in the window.
bool showAsInTheWindow(qtskin::RunLogMemo& log) {
    // The memo must really be shown and exposed before scroll-bar ranges and cursor rectangles
    // mean anything, so the caller checks the result of the wait.
    log.setFont(qtskin::windowFont());
    log.resize(391, 126);
    log.show();
    return QTest::qWaitForWindowExposed(&log);
}

// Tells the memo of every change of its buffer, as the form does outside a walk.
struct ToldEachChange {
    // The appended notice passes the index of the first new line on to showLinesFrom, and a
    // rebuild shows all lines; both lambdas hold the memo by reference, and in the test below this
    // struct is declared after the memo, so it is destroyed first.
    ToldEachChange(playlist::LineBuffer& lines, qtskin::RunLogMemo& log)
        : appended(lines.whenAppended([&log](int index) { log.showLinesFrom(index); })),
          rebuilt(lines.whenRebuilt([&log] { log.showAllLines(); })) {}
    Subscription appended;
    Subscription rebuilt;
};

}  // namespace

class ControlWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // With 100000 generated names, the last row must read GeneratedFileSystem::fileName(99999),
    // which is "track099999.mp3". After scrolling to the bottom, that row must overlap the
    // viewport and still be 13 pixels high.
    void listViewShowsAHundredThousandEntriesFromTheListingItself() {
        auto window = openWindow(std::make_unique<GeneratedFileSystem>(100000));
        qtskin::FolderListingView& view = *window->allfldlb;
        QCOMPARE(view.model()->rowCount(), 100000);

        view.scrollToBottom();
        const QModelIndex last = view.model()->index(99999, 0);
        QCOMPARE(last.data().toString(), QString::fromStdString(GeneratedFileSystem::fileName(99999)));
        QVERIFY(view.viewport()->rect().intersects(view.visualRect(last)));
        QCOMPARE(view.visualRect(last).height(), 13);
        QVERIFY(view.verticalScrollBar()->maximum() > 0);
    }

    // A click at row 3's centre must set the listing's selection and fire onChange once; the Up
    // key then moves to row 2 and fires it once more, so mouse and keyboard both reach the
    // listing.
    void selectingAnEntryTellsTheListing() {
        auto window = openWindow(std::make_unique<GeneratedFileSystem>(5));
        qtskin::FolderListingView& view = *window->allfldlb;
        int changes = 0;
        window->form().allfldlb.setOnChange([&](playlist::FolderListing&) { ++changes; });

        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(3, 0)).center());
        QCOMPARE(view.listing().selectedIndex(), 3);
        QCOMPARE(changes, 1);
        QTest::keyClick(&view, Qt::Key_Up);
        QCOMPARE(view.listing().selectedIndex(), 2);
        QCOMPARE(changes, 2);
    }

    void labelDrawsAcceleratorsAndDoubledAmpersands() {
        // "&&" is one "&", drawn like the plain character.
        QCOMPARE(labelPicture("R&&B"), plainPicture("R&B"));
        // "&B" draws B underlined: only rows below the letters differ from plain "RB".
        const QList<int> rows = differingRows(labelPicture("R&B"), plainPicture("RB"));
        QVERIFY(!rows.isEmpty());
        // Rows at or below the font's ascent lie under the letters, so a first differing row there
        // means only an underline was added and the glyphs did not move.
        const int baseline = QFontMetrics(qtskin::windowFont()).ascent();
        QVERIFY2(rows.front() >= baseline, qPrintable(QString::number(rows.front())));
    }

    void labelKeepsItsBytesAndItsSize() {
        qtskin::AcceleratorLabel label;
        label.setFixedSize(201, 13);
        // The text holds a byte above 127 and is far wider than 201 pixels: text() must give back
        // exactly these bytes, and the label must not grow to fit them.
        const std::string bytes = "M:\\Caf\xE9\\R&B with a name far wider than two hundred and one pixels";
        label.setText(bytes);
        QCOMPARE(label.text(), bytes);
        QCOMPARE(label.size(), QSize(201, 13));
    }

    void runLogShowsEachLineAndKeepsTheNewestInView() {
        // The memo must show the buffer's existing line as soon as it is built, before any change
        // is told.
        playlist::LineBuffer lines({"None"});
        qtskin::RunLogMemo log(lines, nullptr);
        const ToldEachChange told(lines, log);
        QVERIFY(showAsInTheWindow(log));
        QCOMPARE(log.toPlainText(), QString("None"));

        lines.clear();
        // After clear, an empty first line must still stand as a line of its own in the memo's
        // text.
        lines.append("");
        lines.append("first after an empty line");
        QCOMPARE(log.toPlainText().split('\n'), (QStringList{"", "first after an empty line"}));

        // Sixty lines of more than 200 characters plus a final empty line overflow the memo both
        // ways; the cursor, which sits at the end, and the last filled line above it must both be
        // in view.
        for (int i = 0; i < 60; ++i) lines.append("line " + std::to_string(i) + std::string(200, '-'));
        lines.append("");
        QVERIFY(log.verticalScrollBar()->maximum() > 0);
        const QRect visible = log.viewport()->rect();
        QVERIFY(visible.contains(log.cursorRect()));
        QTextCursor lastFilledLine = log.textCursor();
        lastFilledLine.movePosition(QTextCursor::PreviousBlock);
        QVERIFY(visible.contains(log.cursorRect(lastFilledLine)));
        QCOMPARE(log.toPlainText().split('\n'), linesOf(log.lines()));
        QCOMPARE(log.toPlainText().split('\n').at(61), QString("line 59") + QString(200, '-'));
        QVERIFY(log.horizontalScrollBar()->isVisible());
        // QTRY_VERIFY keeps processing events until the check holds, since the horizontal range
        // can lag behind the text.
        QTRY_VERIFY(log.horizontalScrollBar()->maximum() > 0);
    }

    void runLogShowsTheStartOfTheLineJustAdded_data() {
        // Each line is as wide as the log's visible part plus this many pixels.
        QTest::addColumn<QList<int>>("overhangs");
        // Told in one piece, as at a walk's pass, rather than line by line.
        QTest::addColumn<bool>("held");
        // A negative overhang makes a line narrower than the visible part, and a positive one
        // makes it wider.
        QTest::newRow("short line after one a little wider than the log") << QList<int>{12, -300} << false;
        QTest::newRow("line a little wider than the log after a short one") << QList<int>{-300, 12} << false;
        QTest::newRow("line far wider than the log") << QList<int>{400} << false;
        QTest::newRow("short line after one far wider than the log") << QList<int>{400, -300} << false;
        QTest::newRow("held lines, the last far wider than the log") << QList<int>{-300, 400} << true;
        QTest::newRow("held lines, the last a little wider than the log") << QList<int>{400, -300, 12} << true;
    }
    void runLogShowsTheStartOfTheLineJustAdded() {
        QFETCH(QList<int>, overhangs);
        QFETCH(bool, held);
        playlist::LineBuffer lines({"None"});
        qtskin::RunLogMemo log(lines, nullptr);
        QVERIFY(showAsInTheWindow(log));
        lines.clear();
        log.showAllLines();
        for (const int overhang : overhangs) {
            // The line grows one 'x' at a time from "M:\" until its advance reaches the viewport
            // width plus the overhang; with 12, it is the first length at least 12 pixels wider
            // than the visible part.
            std::string line = "M:\\";
            while (log.fontMetrics().horizontalAdvance(QString::fromStdString(line)) < log.viewport()->width() + overhang)
                line += 'x';
            const int index = lines.append(line);
            // Unheld rows tell the memo after every line, using the index append returned, as
            // ToldEachChange would.
            if (!held) log.showLinesFrom(index);
        }
        // Held rows tell the memo nothing until the end, so it must still be empty; a single
        // showLinesFrom(0) then delivers every line at once.
        if (held) {
            QCOMPARE(log.toPlainText(), QString());
            log.showLinesFrom(0);
        }
        QCOMPARE(log.toPlainText().split('\n'), linesOf(log.lines()));
        // Lets pending layout and scroll work finish before the position is measured.
        QCoreApplication::processEvents();

        // The start of the last line must lie inside the viewport, so the memo must scroll back to
        // where that line begins rather than stay wherever a wider line left it; on failure the
        // message reports the horizontal scroll value.
        QTextCursor startOfLastLine(log.document()->lastBlock());
        const QRect start = log.cursorRect(startOfLastLine);
        QVERIFY2(log.viewport()->rect().contains(start),
                 qPrintable(QString("scrolled by %1").arg(log.horizontalScrollBar()->value())));
    }

    void runLogCanBeCopiedButNotEdited() {
        playlist::LineBuffer lines({"M:\\Music\\Music.m3u", "2 Files listed"});
        qtskin::RunLogMemo log(lines, nullptr);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        log.setFocus();
        // Typing and Backspace in the focused memo must change neither the buffer's lines nor the
        // shown text.
        QTest::keyClicks(&log, "typed");
        QTest::keyClick(&log, Qt::Key_Backspace);
        QCOMPARE(linesOf(log.lines()), (QStringList{"M:\\Music\\Music.m3u", "2 Files listed"}));
        QCOMPARE(log.toPlainText(), QString("M:\\Music\\Music.m3u\n2 Files listed"));

        // Ctrl+A and Ctrl+C must still copy every line, joined by newlines, to the clipboard.
        QTest::keyClick(&log, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("M:\\Music\\Music.m3u\n2 Files listed"));
    }
};

QTEST_MAIN(ControlWidgetsTest)
#include "ControlWidgetsTest.moc"

#include "app/AcceleratorLabel.h"
#include "app/FolderListingView.h"
#include "app/RunLogMemo.h"
#include "app/WindowFont.h"
#include "tests/app/GeneratedFileSystem.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

using namespace dorvane;
using namespace dorvane::testing;

namespace {

QImage labelPicture(const std::string& text) {
    app::AcceleratorLabel label;
    label.setFont(app::windowFont());
    label.setFixedSize(120, 13);
    label.setText(text);
    return label.grab().toImage();
}

// The text drawn as plain characters, with nothing read as an accelerator.
QImage plainPicture(const QString& text) {
    app::AcceleratorLabel reference;
    reference.setFixedSize(120, 13);
    QImage picture = reference.grab().toImage();
    QPainter painter(&picture);
    painter.setFont(app::windowFont());
    painter.setPen(reference.palette().color(QPalette::WindowText));
    painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    return picture;
}

// The rows in which two pictures of the same size differ.
QList<int> differingRows(const QImage& a, const QImage& b) {
    QList<int> rows;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows << y;
                break;
            }
    return rows;
}

}  // namespace

class ControlWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void listViewShowsAHundredThousandEntriesFromTheListingItself() {
        GeneratedFileSystem files(100000);
        app::FolderListingView view(files);
        view.resize(206, 196);
        view.start();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.model()->rowCount(), 100000);

        view.scrollToBottom();
        const QModelIndex last = view.model()->index(99999, 0);
        QCOMPARE(last.data().toString(), QString::fromStdString(GeneratedFileSystem::fileName(99999)));
        QVERIFY(view.viewport()->rect().intersects(view.visualRect(last)));
        QCOMPARE(view.visualRect(last).height(), 13);
        QVERIFY(view.verticalScrollBar()->maximum() > 0);
    }

    void selectingAnEntryTellsTheListing() {
        GeneratedFileSystem files(5);
        app::FolderListingView view(files);
        int changes = 0;
        view.listing().setOnChange([&](playlist::FolderListing&) { ++changes; });
        view.resize(206, 196);
        view.start();
        QCOMPARE(changes, 1);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(3, 0)).center());
        QCOMPARE(view.listing().selectedIndex(), 3);
        QCOMPARE(changes, 2);
        QTest::keyClick(&view, Qt::Key_Up);
        QCOMPARE(view.listing().selectedIndex(), 2);
        QCOMPARE(changes, 3);
    }

    void labelDrawsAcceleratorsAndDoubledAmpersands() {
        // "&&" is one "&", drawn like the plain character.
        QCOMPARE(labelPicture("R&&B"), plainPicture("R&B"));
        // "&B" draws B underlined: only rows below the letters differ from plain "RB".
        const QList<int> rows = differingRows(labelPicture("R&B"), plainPicture("RB"));
        QVERIFY(!rows.isEmpty());
        const int baseline = QFontMetrics(app::windowFont()).ascent();
        QVERIFY2(rows.front() >= baseline, qPrintable(QString::number(rows.front())));
    }

    void labelKeepsItsBytesAndItsSize() {
        app::AcceleratorLabel label;
        label.setFixedSize(201, 13);
        const std::string bytes = "M:\\Caf\xE9\\R&B with a name far wider than two hundred and one pixels";
        label.setText(bytes);
        QCOMPARE(label.text(), bytes);
        QCOMPARE(label.size(), QSize(201, 13));
    }

    void runLogShowsEachLineAndKeepsTheNewestInView() {
        app::RunLogMemo log({"None"});
        log.setFont(app::windowFont());
        log.resize(391, 126);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        QCOMPARE(log.toPlainText(), QString("None"));

        log.lines().clear();
        log.lines().append("");
        log.lines().append("first after an empty line");
        QCOMPARE(log.toPlainText().split('\n'), (QStringList{"", "first after an empty line"}));

        for (int i = 0; i < 60; ++i) log.lines().append("line " + std::to_string(i) + std::string(200, '-'));
        log.lines().append("");
        QVERIFY(log.verticalScrollBar()->maximum() > 0);
        const QRect visible = log.viewport()->rect();
        QVERIFY(visible.contains(log.cursorRect()));
        QTextCursor lastFilledLine = log.textCursor();
        lastFilledLine.movePosition(QTextCursor::PreviousBlock);
        QVERIFY(visible.contains(log.cursorRect(lastFilledLine)));
        QCOMPARE(log.toPlainText().split('\n'), linesOf(log.lines()));
        QCOMPARE(log.toPlainText().split('\n').at(61), QString("line 59") + QString(200, '-'));
        QVERIFY(log.horizontalScrollBar()->isVisible());
        QTRY_VERIFY(log.horizontalScrollBar()->maximum() > 0);
    }

    void runLogCanBeCopiedButNotEdited() {
        app::RunLogMemo log({"M:\\Music\\Music.m3u", "2 Files listed"});
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        log.setFocus();
        QTest::keyClicks(&log, "typed");
        QTest::keyClick(&log, Qt::Key_Backspace);
        QCOMPARE(linesOf(log.lines()), (QStringList{"M:\\Music\\Music.m3u", "2 Files listed"}));
        QCOMPARE(log.toPlainText(), QString("M:\\Music\\Music.m3u\n2 Files listed"));

        QTest::keyClick(&log, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("M:\\Music\\Music.m3u\n2 Files listed"));
    }
};

QTEST_MAIN(ControlWidgetsTest)
#include "ControlWidgetsTest.moc"

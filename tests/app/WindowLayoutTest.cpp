/*
 * Checks the main window's fixed layout. Each control's class, its place relative to the window,
 * its visibility, tab focus and first text are compared. The tests also cover the tab order, the
 * outer size and centring, the font of every control, list row heights, and how the client area
 * scrolls when the window is smaller than its content. Before each test, init opens a window on
 * the worked example's Music folder, and cleanup destroys it.
 */
#include "app/qt/WindowFont.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/WorkedExample.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace dorvane;
using namespace dorvane::testing;

namespace {

// Buttons and the check box both derive from QAbstractButton and give their caption. The run log
// gives its plain text, and any other control gives an empty string.
QString firstText(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* memo = qobject_cast<qtskin::RunLogMemo*>(widget)) return memo->toPlainText();
    return {};
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private:
    TempTree tree_;
    std::unique_ptr<qtskin::QtFormWindow> window_;

private slots:
    void init() {
        buildWorkedExample(tree_);
        window_ = openWindow(fileSystemOnTree(tree_, "Music"));
    }
    void cleanup() { window_.reset(); }

    // A place is x, y, width, height in window coordinates. For example, lstall starts at 305 =
    // 215 + 86 + 4, four pixels right of lstcb.
    void controlsStandAtTheirPlacesWithTheirFirstTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("takesFocus");
        QTest::addColumn<QString>("text");
        auto row = [](const char* name, const char* kind, QRect place, bool shown, bool focus, const char* text) {
            QTest::newRow(name) << QString(name) << QString(kind) << place << shown << focus << QString(text);
        };
        // The three labels are shown but never take tab focus, and they start with empty text.
        row("cursdl", "dorvane::qtskin::AcceleratorLabel", {215, 375, 396, 13}, true, false, "");
        row("seldirl", "dorvane::qtskin::AcceleratorLabel", {5, 400, 201, 13}, true, false, "");
        row("dfl", "dorvane::qtskin::AcceleratorLabel", {215, 400, 391, 13}, true, false, "");
        row("drlb", "dorvane::qtskin::DirectoryTreeView", {5, 5, 201, 266}, true, true, "");
        row("fllb", "dorvane::qtskin::FolderListingView", {400, 5, 206, 196}, true, true, "");
        row("drvcb", "dorvane::qtskin::DriveComboBox", {5, 375, 201, 19}, true, true, "");
        row("m3tm", "dorvane::qtskin::RunLogMemo", {215, 210, 391, 126}, true, true, "None");
        row("sdrlb", "dorvane::qtskin::FolderListingView", {215, 40, 176, 161}, true, true, "");
        row("lstcb", "dorvane::qtskin::CommandButton", {215, 5, 86, 25}, true, true, "List &One");
        row("genecb", "dorvane::qtskin::TwoStateCheckBox", {215, 345, 97, 17}, true, true, "&Generate Files");
        row("lstall", "dorvane::qtskin::CommandButton", {305, 5, 85, 25}, true, true, "List &All");
        row("allfldlb", "dorvane::qtskin::FolderListingView", {5, 275, 201, 97}, true, true, "");
    }
    void controlsStandAtTheirPlacesWithTheirFirstTexts() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, place);
        QFETCH(bool, shown);
        QFETCH(bool, takesFocus);
        QFETCH(QString, text);
        QWidget* widget = controlNamed(*window_, name);
        QVERIFY(widget);
        // className returns the namespace-qualified name, so each kind must be spelled in full.
        QCOMPARE(QString(widget->metaObject()->className()), kind);
        // The position is mapped to the window rather than read from geometry(), because controls
        // sit inside the scroll area's content widget.
        QCOMPARE(QRect(widget->mapTo(window_.get(), QPoint(0, 0)), widget->size()), place);
        QCOMPARE(widget->isVisible(), shown);
        // Only the tab bit of the focus policy is compared, so click-only focus counts as not
        // taking focus.
        QCOMPARE((widget->focusPolicy() & Qt::TabFocus) != 0, takesFocus);
        // An empty expected text means the row has no text to check.
        if (!text.isEmpty()) QCOMPARE(firstText(widget), text);
    }

    // Focus starts on drlb. Nine Tabs walk the list and the last one lands on drlb again. Backtab
    // then runs i from 7 down to -1: nine presses, from allfldlb back to fllb, then wrapping to
    // drlb.
    void tabVisitsTheControlsInTheirOrderAndWrapsAround() {
        const QList<QWidget*> order{window_->fllb, window_->drvcb, window_->m3tm,   window_->sdrlb, window_->lstcb,
                                    window_->genecb, window_->lstall, window_->allfldlb, window_->drlb};
        QCOMPARE(QApplication::focusWidget(), window_->drlb);
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        for (qsizetype i = order.size() - 2; i >= -1; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), i >= 0 ? order[i] : window_->drlb);
        }
    }

    // 620 x 446 is the outer size, frame included. The client only has to be at least 611 x 413,
    // the area the controls span.
    void windowOpensCentredAtItsOuterSize() {
        // The size includes whatever frame the window system reports (offscreen draws none).
        QCOMPARE(window_->frameGeometry().size(), QSize(620, 446));
        QVERIFY(window_->size().width() >= 611 && window_->size().height() >= 413);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The expected top-left is the origin from centredWindowOrigin, offset by the screen's own
        // top-left.
        const form::WindowOrigin origin = form::centredWindowOrigin(screen.width(), screen.height());
        QCOMPARE(window_->frameGeometry().topLeft(), screen.topLeft() + QPoint(origin.left, origin.top));
        QCOMPARE(window_->windowTitle(), QString("Dorvane by quendrix"));
    }

    void everyControlUsesTheWindowFont() {
        const QFont expected = qtskin::windowFont();
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            // Child windows, such as a combo box's popup, are skipped; every other widget must use
            // the window font's family at a 13-pixel line height.
            if (widget->isWindow()) continue;
            QCOMPARE(QFontInfo(widget->font()).family(), QFontInfo(expected).family());
            QCOMPARE(QFontMetrics(widget->font()).height(), 13);
        }
    }

    void listRowsHaveTheirItemHeights() {
        // Replacing window_ destroys the Music window. Jazz gives each list at least two rows, so
        // the gap between row tops can be measured.
        window_ = openWindow(fileSystemOnTree(tree_, "Music/Jazz"));  // two rows in every list
        QCOMPARE(window_->drlb->visualRect(window_->drlb->model()->index(1, 0)).height(), 16);
        for (QListView* list : {static_cast<QListView*>(window_->fllb), static_cast<QListView*>(window_->sdrlb),
                                static_cast<QListView*>(window_->allfldlb)}) {
            const QRect first = list->visualRect(list->model()->index(0, 0));
            const QRect second = list->visualRect(list->model()->index(1, 0));
            QCOMPARE(first.height(), 13);
            // The list rows are packed: each row is 13 pixels tall and the next one starts 13
            // pixels lower. Tree rows are 16 tall.
            QCOMPARE(second.top() - first.top(), 13);
        }
    }

    // The controls span 611 x 413, so each scroll maximum is that size minus the viewport. For
    // example, a viewport 380 wide gives a horizontal maximum of 231.
    void smallerClientAreaScrollsAndControlsKeepTheirPlaces() {
        QScrollArea* area = window_->clientArea();
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());

        window_->resize(400, 300);
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->isVisible());
        QCOMPARE(area->horizontalScrollBar()->maximum(), 611 - area->viewport()->width());
        QCOMPARE(area->verticalScrollBar()->maximum(), 413 - area->viewport()->height());
        // Shrinking scrolls the content but does not lay it out again, so cursdl keeps its place.
        QCOMPARE(window_->cursdl->geometry(), QRect(215, 375, 396, 13));

        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        // Scrolled fully, the right edge of cursdl (215 + 396 = 611) meets the viewport's right
        // edge. The bottom of dfl (400 + 13 = 413) meets the viewport's bottom.
        const QPoint cursdlEnd = window_->cursdl->mapTo(area->viewport(), QPoint(396, 13));
        QCOMPARE(cursdlEnd.x(), area->viewport()->width());
        QCOMPARE(window_->dfl->mapTo(area->viewport(), QPoint(0, 13)).y(), area->viewport()->height());

        // A larger window hides both bars and does not stretch or move the controls.
        window_->resize(900, 700);
        QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QCOMPARE(window_->lstall->mapTo(window_.get(), QPoint(0, 0)), QPoint(305, 5));
        QCOMPARE(window_->lstall->size(), QSize(85, 25));
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"

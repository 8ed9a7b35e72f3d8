/*
 * Opens the whole window under desktop fonts of several sizes and checks it against the control
 * table scaled by the window's LayoutScale. Before each test, init() sets the row's font as the
 * application font, opens the window in a very deep folder and checks the factor the window
 * derived; cleanup() closes the window and restores Qt's default font. Every test function takes
 * its rows from fonts(), so each check runs once per font. The tree is built once, in
 * initTestCase, and shared by all rows. The checks cover control places, outer and client sizes
 * with no scrolling, row heights, icon, box and scroll-bar sizes, and that no text is cut.
 */
#include "app/form/LayoutScale.h"
#include "app/qt/DisplayText.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/WorkedExample.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

using namespace dorvane;
using namespace dorvane::testing;

namespace {

// Short folder names, many of them, so that a folder label shortened to its control's width
// gives away no more than one short name of room.
constexpr const char* DeepFolder = "Music/aa/bb/cc/dd/ee/ff/gg/hh/ii/jj/kk/ll/mm/nn/oo/pp/qq/rr/ss/tt/uu/vv/ww/xx/yy";

// Scales left, top, width and height each on its own with scale.scaled, giving the place the table
// says the control should take at this factor.
QRect scaledPlace(const form::ControlDescription& control, const form::LayoutScale& scale) {
    return {scale.scaled(control.left), scale.scaled(control.top), scale.scaled(control.width),
            scale.scaled(control.height)};
}

}  // namespace

// The window under desktop fonts of several sizes: the table's layout as it is up to the
// default fonts, and every length of it scaled with a larger font, with nothing cut.
class WindowFontScaleTest : public QObject {
    Q_OBJECT

private:
    TempTree tree_;
    QFont qtDefault_;
    std::unique_ptr<qtskin::QtFormWindow> window_;
    form::LayoutScale scale_;

private slots:
    void initTestCase() {
        // Kept so that cleanup can put the font back after each row.
        qtDefault_ = QApplication::font();
        buildWorkedExample(tree_);
        // Puts a file in the deep folder, so that folder exists in the tree for the window to
        // start in.
        tree_.file(std::string(DeepFolder) + "/song.mp3", "mp3");
    }

    void init() {
        QFETCH(QFont, desktopFont);
        QFETCH(double, factor);
        // Set before the window is opened, so the window is built under the row's font; the factor
        // it derived must then equal the row's.
        QApplication::setFont(desktopFont);
        window_ = openWindow(fileSystemOnTree(tree_, DeepFolder));
        QVERIFY(window_);
        scale_ = window_->layoutScale();
        QCOMPARE(scale_.factor(), factor);
    }

    void cleanup() {
        // The window is destroyed before the font is restored, so the next row starts from Qt's
        // default.
        window_.reset();
        QApplication::setFont(qtDefault_);
    }

    void controlsStandAtTheScaledPlaces_data() { fonts(); }
    void controlsStandAtTheScaledPlaces() {
        for (const form::ControlDescription& control : form::controlTable()) {
            QWidget* widget = window_->control(control.id);
            // Hidden controls are skipped; every visible one must exist, and its rectangle in
            // window coordinates must equal the table entry scaled.
            if (!control.visible) continue;
            QVERIFY2(widget, control.name.data());
            QCOMPARE(QRect(widget->mapTo(window_.get(), QPoint(0, 0)), widget->size()), scaledPlace(control, scale_));
        }
    }

    void windowHoldsTheScaledClientUnscrolled_data() { fonts(); }
    void windowHoldsTheScaledClientUnscrolled() {
        // The frame must be exactly the scaled outer size, and the window at least the scaled
        // client size. The scroll area's content must be exactly the scaled controls size with
        // neither scroll bar shown.
        const QSize outer(scale_.scaled(form::WindowOuterWidth), scale_.scaled(form::WindowOuterHeight));
        QCOMPARE(window_->frameGeometry().size(), outer);
        QVERIFY(window_->width() >= scale_.scaled(form::WindowClientWidth));
        QVERIFY(window_->height() >= scale_.scaled(form::WindowClientHeight));
        QScrollArea* area = window_->clientArea();
        QCOMPARE(area->widget()->size(), QSize(scale_.scaled(form::ControlsWidth), scale_.scaled(form::ControlsHeight)));
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
    }

    void fontRowsAndIconsGrowWithTheLayout_data() { fonts(); }
    void fontRowsAndIconsGrowWithTheLayout() {
        // Text height and the drive tree's row height both follow the factor, and the three list
        // boxes use a 13-pixel row scaled, 26 at a factor of 2.
        QCOMPARE(QFontMetrics(window_->drlb->font()).height(), scale_.scaled(form::WindowTextHeight));
        const QListView* tree = window_->drlb;
        QCOMPARE(tree->visualRect(tree->model()->index(1, 0)).height(),
                 scale_.scaled(form::controlDescription(form::ControlId::drlb).itemHeight));
        for (QListView* list : {static_cast<QListView*>(window_->fllb), static_cast<QListView*>(window_->sdrlb),
                                static_cast<QListView*>(window_->allfldlb)}) {
            const int itemHeight = scale_.scaled(13);
            QCOMPARE(list->visualRect(list->model()->index(0, 0)).height(), itemHeight);
        }
        // The pictures themselves are drawn that large, not a small one centred in the room.
        const int icon = scale_.scaled(16);
        QCOMPARE(tree->iconSize(), QSize(icon, icon));
        const QIcon folder = tree->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(folder.actualSize(QSize(icon, icon)), QSize(icon, icon));
        QCOMPARE(window_->drvcb->iconSize(), QSize(icon, icon));
        QCOMPARE(window_->drvcb->itemIcon(0).actualSize(QSize(icon, icon)), QSize(icon, icon));
        // and so is the check box's box
        const int box = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
        QCOMPARE(window_->genecb->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, window_->genecb),
                 scale_.scaled(box));
        // The scroll bars of the log and the file list must be as thick as the application style's
        // extent scaled.
        const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        QCOMPARE(window_->m3tm->verticalScrollBar()->sizeHint().width(), scale_.scaled(bar));
        QCOMPARE(window_->m3tm->horizontalScrollBar()->sizeHint().height(), scale_.scaled(bar));
        QCOMPARE(window_->fllb->verticalScrollBar()->sizeHint().width(), scale_.scaled(bar));
    }

    void noTextIsCut_data() { fonts(); }
    void noTextIsCut() {
        for (qtskin::AcceleratorLabel* label : {window_->seldirl, window_->dfl}) {
            const QFontMetrics metrics(label->font());
            // The text is measured as displayText renders it, which is how the labels draw it, not
            // as raw bytes.
            const QString shown = qtskin::displayText(label->text());
            QVERIFY2(metrics.horizontalAdvance(shown) <= label->width(), qPrintable(shown));
            QVERIFY(metrics.height() <= label->height());
        }
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(window_->lstcb),
                                        static_cast<QAbstractButton*>(window_->lstall)}) {
            const QFontMetrics metrics(button->font());
            // Ampersands are removed before measuring, because the button shows them as an
            // underline rather than as characters.
            QVERIFY(metrics.horizontalAdvance(QString(button->text()).remove('&')) <= button->width());
            QVERIFY(metrics.height() <= button->height());
        }
        // The check box's caption, right of its box.
        QCheckBox* box = window_->genecb;
        QStyleOptionButton option;
        option.initFrom(box);
        // SE_CheckBoxContents is the room to the right of the box, which is all the caption may
        // fill.
        const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const QFontMetrics metrics(box->font());
        QVERIFY(metrics.horizontalAdvance(QString(box->text()).remove('&')) <= caption.width());
        QVERIFY(metrics.height() <= caption.height());
    }

    // The folder label is shortened to the control's scaled width, not to the table's.
    void folderLabelFillsItsScaledWidth_data() { fonts(); }
    void folderLabelFillsItsScaledWidth() {
        const qtskin::AcceleratorLabel* label = window_->seldirl;
        const QString shown = qtskin::displayText(label->text());
        // The label must be shortened to the drive, "..." and a separator, yet adding one more
        // short name, "\ww", must overflow it: the shortened text leaves less than one name of its
        // scaled width unused.
        QVERIFY2(shown.startsWith("M:\\...\\"), qPrintable(shown));
        const QFontMetrics metrics(label->font());
        QVERIFY2(metrics.horizontalAdvance(shown + "\\ww") > label->width(), qPrintable(shown));
    }

private:
    // Every test's data function calls this, so each test gets the same six rows. 12, 16 and 15.75
    // points give their size over the design's 8 points as the factor, while 8 and 9 points keep
    // 1.0.
    static void fonts() {
        QTest::addColumn<QFont>("desktopFont");
        QTest::addColumn<double>("factor");
        const QFont qtDefault = QApplication::font();
        auto withSize = [&qtDefault](double points, int pixels = 0) {
            QFont font = qtDefault;
            // A positive pixel count sets a pixel size and otherwise the point size is set, both
            // on a copy of Qt's default font, so only the size differs from row to row.
            if (pixels > 0) font.setPixelSize(pixels); else font.setPointSizeF(points);
            return font;
        };
        QTest::newRow("Qt's own default font keeps the table") << qtDefault << 1.0;
        QTest::newRow("the design's 8 points keep the table") << withSize(8) << 1.0;
        QTest::newRow("9 points keep the table") << withSize(9) << 1.0;
        QTest::newRow("12 points scale by 1.5") << withSize(12) << 1.5;
        QTest::newRow("16 points double the table") << withSize(16) << 2.0;
        QTest::newRow("21 pixels read as 15.75 points") << withSize(0, 21) << 15.75 / 8;
    }
};

// Gives the tests the QApplication whose font they change.
QTEST_MAIN(WindowFontScaleTest)
#include "WindowFontScaleTest.moc"

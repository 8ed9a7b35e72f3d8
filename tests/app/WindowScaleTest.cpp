#include "tests/app/WindowTestSupport.h"
#include "tests/app/XServer.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/WorkedExample.h"

#include <QApplication>
#include <QTest>

using namespace dorvane;
using namespace dorvane::testing;

// The window at a fractional scale on an X server, read back from the screen: every scrolling
// control shows its frame on all four sides, where the rounding of the control and of its
// viewport used to paint the right and bottom lines over and clip the top and left ones.
class WindowScaleTest : public QObject {
    Q_OBJECT

public:
    explicit WindowScaleTest(XServer& server) : server_(server) {}

private:
    XServer& server_;

private slots:
    void init() {
        if (!server_.running()) QSKIP("Xvfb is not available");
    }

    void scrollingControlsShowTheirFramesOnEverySide() {
        TempTree tree;
        buildWorkedExample(tree);
        auto window = openWindow(fileSystemOnTree(tree, "Music"));
        QVERIFY(server_.waitForWindow("Dorvane by quendrix"));
        QTest::qWait(300);
        const QRect native = server_.rootGeometry(window->winId());
        const QImage screen = server_.grab(native).convertToFormat(QImage::Format_RGB32);
        const qreal scale = window->devicePixelRatioF();
        QCOMPARE(scale, 1.5);
        const QRgb background = screen.pixel(2, 2);

        const struct {
            QWidget* control;
            const char* name;
        } controls[] = {{window->drlb, "drlb"}, {window->fllb, "fllb"}, {window->sdrlb, "sdrlb"},
                        {window->allfldlb, "allfldlb"}, {window->m3tm, "m3tm"}};
        for (const auto& [control, name] : controls) {
            // A point inside, below the rows and left of the scroll bars, and from it each way out.
            const QPoint inside = control->mapTo(window.get(), QPoint(control->width() * 3 / 5, control->height() * 3 / 5));
            const QPoint start(qRound(inside.x() * scale), qRound(inside.y() * scale));
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                QPoint at = start;
                while (screen.rect().contains(at + step) && screen.pixel(at + step) != background) at += step;
                const int edge = qGray(screen.pixel(at));
                QVERIFY2(edge < 200, qPrintable(QString("%1: the last pixel before the background going (%2,%3) is grey %4")
                                                    .arg(name).arg(step.x()).arg(step.y()).arg(edge)));
            }
        }
    }
};

int main(int argc, char* argv[]) {
    XServer server;
    if (server.running()) {
        qputenv("DISPLAY", server.name().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication application(argc, argv);
    WindowScaleTest test(server);
    return QTest::qExec(&test, argc, argv);
}

#include "WindowScaleTest.moc"

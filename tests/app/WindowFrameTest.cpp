#include "tests/app/WindowTestSupport.h"
#include "tests/app/XServer.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/WorkedExample.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace dorvane;
using namespace dorvane::testing;

// The window under a window manager whose title bars are taller than a Windows caption: the
// frame takes more than the 620 x 446 outer size leaves, and the client must not give it up.
class WindowFrameTest : public QObject {
    Q_OBJECT

public:
    explicit WindowFrameTest(XServer& server) : server_(server) {}

private:
    XServer& server_;

private slots:
    void init() {
        if (!server_.running()) QSKIP("Xvfb or openbox is not available");
    }

    void aTallTitleBarMakesTheWindowLargerNotTheClientSmaller() {
        TempTree tree;
        buildWorkedExample(tree);
        auto window = openWindow(fileSystemOnTree(tree, "Music"));
        QVERIFY(server_.waitForFrame(window->winId()));
        const QRect frame = server_.frameGeometry(window->winId());
        const QRect client = server_.rootGeometry(window->winId());
        // A Windows frame takes 446 - 419 pixels of the outer height; Openbox's takes more.
        QVERIFY2(frame.height() - client.height() > 446 - 419,
                 "the title bar is no taller than a Windows caption");

        // The borders are thin enough to keep the outer width of 620; the bar is not, and the
        // client keeps its 612 x 419.
        const int borders = frame.width() - client.width();
        const QSize expected(std::max(620 - borders, 612), 419);
        QTRY_COMPARE(window->size(), expected);
        QTRY_COMPARE(server_.rootGeometry(window->winId()).size(), expected);
        QScrollArea& area = *window->clientArea();
        QVERIFY(!area.horizontalScrollBar()->isVisible());
        QVERIFY(!area.verticalScrollBar()->isVisible());
        // The bottom labels show whole, and the window still opens centred, frame included.
        for (QWidget* label : {static_cast<QWidget*>(window->seldirl), static_cast<QWidget*>(window->dfl)})
            QVERIFY(area.viewport()->rect().contains(QRect(label->mapTo(area.viewport(), QPoint()), label->size())));
        const QRect framed = server_.frameGeometry(window->winId());
        QCOMPARE(framed.left(), std::max(0, (1024 - framed.width()) / 2));
        QCOMPARE(framed.top(), std::max(0, (768 - framed.height()) / 2));
    }
};

int main(int argc, char* argv[]) {
    XServer server(XServer::WindowManager::OpenboxTallTitle);
    if (server.running()) {
        qputenv("DISPLAY", server.name().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication application(argc, argv);
    WindowFrameTest test(server);
    return QTest::qExec(&test, argc, argv);
}

#include "WindowFrameTest.moc"

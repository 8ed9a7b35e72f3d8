#include "app/qt/DisplayText.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/app/XServer.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/WorkedExample.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace dorvane;
using namespace dorvane::testing;

namespace {

// A title bar as the window manager drew it, read column by column against its background.
class TitleBarPicture {
public:
    explicit TitleBarPicture(QImage band) : band_(std::move(band)) {
        // Every column of a bare stretch of the bar is alike; anything drawn on it differs.
        QHash<QByteArray, int> counts;
        for (int x = 0; x < band_.width(); ++x) ++counts[column(x)];
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background_ = it.key();
            }
    }

    int width() const { return band_.width(); }
    bool bare(int x) const { return column(x) == background_; }

    // The runs of drawn columns, joining runs whose gap is at most joinGap columns wide.
    QList<QPair<int, int>> marks(int joinGap) const {
        QList<QPair<int, int>> runs;
        for (int x = 0; x < width(); ++x) {
            if (bare(x)) continue;
            if (!runs.isEmpty() && x - runs.last().second <= joinGap + 1)
                runs.last().second = x;
            else
                runs.append({x, x});
        }
        return runs;
    }

    QImage columns(int first, int last) const { return band_.copy(first, 0, last - first + 1, band_.height()); }

    // The first place where these columns appear exactly, if they do.
    std::optional<int> find(const QImage& strip) const {
        for (int x = 0; x + strip.width() <= width(); ++x)
            if (columns(x, x + strip.width() - 1) == strip) return x;
        return std::nullopt;
    }

private:
    QByteArray column(int x) const {
        QByteArray pixels;
        for (int y = 0; y < band_.height(); ++y) {
            const QRgb pixel = band_.pixel(x, y);
            pixels.append(reinterpret_cast<const char*>(&pixel), sizeof pixel);
        }
        return pixels;
    }

    QImage band_;
    QByteArray background_;
};

// What the caption and the close button look like on a wide bar of an active window.
struct TitleBarPieces {
    QImage caption;
    QImage closeButton;
    int closeButtonRightMargin = 0;
};

}  // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

public:
    explicit WindowManagerTest(XServer& server) : server_(server) {}

private:
    XServer& server_;

    // The band between the frame's outer border and the client area, once the window is
    // active and its frame drawn.
    std::optional<TitleBarPicture> titleBar(XServer::WindowId window) {
        const std::optional<QImage> frame = server_.waitForSettledFrame(window);
        if (!frame) return std::nullopt;
        const int barBottom = server_.rootGeometry(window).top() - server_.frameGeometry(window).top() - 1;
        return TitleBarPicture(frame->copy(1, 1, frame->width() - 2, barBottom));
    }

    // The main window at start is wide; its bar shows "Dorvane by quendrix" whole. The
    // caption is the wide run of drawn columns near the middle of the bar, the close button
    // the last run at the right that is more than the frame's edge.
    std::optional<TitleBarPieces> piecesOfTheMainWindowsBar(qtskin::QtFormWindow& window) {
        const std::optional<TitleBarPicture> bar = titleBar(window.winId());
        if (!bar) return std::nullopt;
        std::optional<QPair<int, int>> caption;
        for (const auto& run : bar->marks(8))
            if (run.first <= bar->width() / 2 && bar->width() / 2 <= run.second + 40 && run.second - run.first > 60)
                caption = run;
        std::optional<QPair<int, int>> closeButton;
        for (const auto& run : bar->marks(0))
            if (run.second - run.first >= 8) closeButton = run;
        if (!caption || !closeButton) return std::nullopt;
        return TitleBarPieces{bar->columns(caption->first, caption->second),
                             bar->columns(closeButton->first, closeButton->second),
                             bar->width() - 1 - closeButton->second};
    }

    // Input as the user's devices give it, through the X server.
    bool xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(server_.environment());
        tool.start("xdotool", arguments);
        return tool.waitForFinished(20000) && tool.exitCode() == 0;
    }
    bool pressKey(const QString& key) { return xdotool({"key", key}); }
    bool movePointer(const QPoint& onScreen) {
        return xdotool({"mousemove", QString::number(onScreen.x()), QString::number(onScreen.y())});
    }

    QString treeFolder(const qtskin::QtFormWindow& window) { return qtskin::displayText(window.drlb->tree().folder()); }

    // The drive box with its list dropped down, the pointer away from it.
    bool dropDown(qtskin::DriveComboBox& box) {
        if (!movePointer({0, 0})) return false;
        box.setFocus();
        box.showPopup();
        return QTest::qWaitForWindowExposed(box.view()->window()) && QApplication::activePopupWidget() != nullptr;
    }

private slots:
    void init() {
        if (!server_.running()) QSKIP("Xvfb or openbox is not available");
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) QSKIP("xdotool is not available");
    }

    void errorBoxShowsItsWholeCaptionBesideOnlyACloseButton() {
        TempTree tree;
        buildWorkedExample(tree);
        auto window = openWindow(fileSystemWithDrives({{'M', tree.path("")}, {'N', tree.path("gone")}},
                                                      tree.path("Music")));
        const std::optional<TitleBarPieces> reference = piecesOfTheMainWindowsBar(*window);
        QVERIFY(reference);

        bool framed = false;
        QStringList allowedActions;
        std::optional<int> captionAt;
        bool closeButtonAtItsPlace = false;
        bool nothingBesideCaptionAndClose = false;
        bool closedByReturn = false;
        MessageBoxAnswerer answerer;
        answerer.lookFirst = [&](QMessageBox& box) {
            const XServer::WindowId id = box.winId();
            if (const std::optional<TitleBarPicture> bar = titleBar(id)) {
                framed = true;
                allowedActions = server_.atomNames(id, "_NET_WM_ALLOWED_ACTIONS");
                captionAt = bar->find(reference->caption);
                const int closeLast = bar->width() - 1 - reference->closeButtonRightMargin;
                const int closeFirst = closeLast - reference->closeButton.width() + 1;
                closeButtonAtItsPlace = bar->columns(closeFirst, closeLast) == reference->closeButton;
                nothingBesideCaptionAndClose = captionAt.has_value();
                for (int x = captionAt.value_or(0) + reference->caption.width(); x < closeFirst; ++x)
                    nothingBesideCaptionAndClose = nothingBesideCaptionAndClose && bar->bare(x);
            }
            closedByReturn = pressKey("Return") && QTest::qWaitFor([&] { return !box.isVisible(); });
        };
        // The drive's folder is missing, so the switch fails with a short message.
        window->form().chooseDriveItem(1);

        QCOMPARE(answerer.shown.size(), std::size_t(1));
        QCOMPARE(answerer.shown.front().caption, QString("Dorvane by quendrix"));
        QVERIFY2(framed, "the window manager drew no frame around the box");
        QVERIFY2(allowedActions.contains("_NET_WM_ACTION_CLOSE"), qPrintable(allowedActions.join(' ')));
        for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                   "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
            QVERIFY2(!allowedActions.contains(action), qPrintable(allowedActions.join(' ')));
        QVERIFY2(captionAt, "the box's title bar does not show the whole caption");
        QVERIFY(closeButtonAtItsPlace);
        QVERIFY2(nothingBesideCaptionAndClose, "the box's title bar shows other buttons");
        QVERIFY2(closedByReturn, "the box took no keyboard input");
    }

    void arrowKeysInTheDroppedDownDriveListSwitchAtOncePointingOnlyHighlights() {
        TempTree tree;
        buildWorkedExample(tree);
        tree.file("Other/Podcasts/p1.mp3", "mp3");
        auto window = openWindow(fileSystemWithDrives({{'M', tree.path("")}, {'N', tree.path("Other")}},
                                                      tree.path("Music")));
        qtskin::DriveComboBox& box = *window->drvcb;
        QAbstractItemView& list = *box.view();
        QVERIFY(dropDown(box));

        QVERIFY(pressKey("Down"));
        QTRY_COMPARE(treeFolder(*window), QString("N:\\"));
        QCOMPARE(entriesOf(window->sdrlb->listing()), QStringList{"[Podcasts]"});
        QCOMPARE(box.currentText(), QString("n: []"));
        QVERIFY(list.isVisible());
        QVERIFY(pressKey("Up"));
        QTRY_COMPARE(treeFolder(*window), QString("M:\\Music"));
        QVERIFY(list.isVisible());

        // The highlight follows the pointer; the drive stays until the user clicks.
        const QModelIndex other = list.model()->index(1, 0);
        QVERIFY(movePointer(list.viewport()->mapToGlobal(list.visualRect(other).center())));
        QTRY_COMPARE(list.currentIndex().row(), 1);
        QCOMPARE(treeFolder(*window), QString("M:\\Music"));
        QVERIFY(pressKey("Escape"));
        QTRY_VERIFY(!list.isVisible());
        QCOMPARE(treeFolder(*window), QString("M:\\Music"));
        QCOMPARE(box.currentText(), QString("m: []"));
    }
};

int main(int argc, char* argv[]) {
    // The application talks to the private server from its start, with the window manager on it.
    XServer server(XServer::WindowManager::Openbox);
    if (server.running()) {
        qputenv("DISPLAY", server.name().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication application(argc, argv);
    WindowManagerTest test(server);
    return QTest::qExec(&test, argc, argv);
}

#include "WindowManagerTest.moc"

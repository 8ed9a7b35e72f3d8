#include "app/ApplicationIcon.h"
#include "app/ErrorMessageText.h"
#include "app/WindowFont.h"
#include "app/WindowPlacement.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSet>
#include <QTest>

using namespace dorvane::app;

class WindowRulesTest : public QObject {
    Q_OBJECT

private slots:
    void errorTextGainsAFullStopAfterBytesAboveTheStop_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("letter") << QByteArray("File not found") << QByteArray("File not found.");
        QTest::newRow("digit") << QByteArray("I/O error 21") << QByteArray("I/O error 21.");
        QTest::newRow("slash") << QByteArray("Cannot create file M:/") << QByteArray("Cannot create file M:/.");
        QTest::newRow("colon") << QByteArray("Drive M:") << QByteArray("Drive M:.");
        QTest::newRow("question mark") << QByteArray("Why?") << QByteArray("Why?.");
        QTest::newRow("backslash") << QByteArray("M:\\Music\\") << QByteArray("M:\\Music\\.");
        QTest::newRow("byte above 127") << QByteArray("Caf\xE9") << QByteArray("Caf\xE9.");
        QTest::newRow("last of two UTF-8 bytes") << QByteArray("Caf\xC3\xA9") << QByteArray("Caf\xC3\xA9.");
        QTest::newRow("full stop") << QByteArray("Disk full.") << QByteArray("Disk full.");
        QTest::newRow("space") << QByteArray("Trailing ") << QByteArray("Trailing ");
        QTest::newRow("exclamation mark") << QByteArray("Stop!") << QByteArray("Stop!");
        QTest::newRow("closing parenthesis") << QByteArray("List index out of bounds (3)")
                                             << QByteArray("List index out of bounds (3)");
        QTest::newRow("comma") << QByteArray("a,") << QByteArray("a,");
        QTest::newRow("hyphen") << QByteArray("a-") << QByteArray("a-");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void errorTextGainsAFullStopAfterBytesAboveTheStop() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(errorBoxText(message.toStdString())), shown);
    }

    void startupFailureNamesTheKindAndTheMessage() {
        const std::string text = startupFailureText("EInOutError", "File not found");
        QCOMPARE(QByteArray::fromStdString(text), QByteArray("Exception EInOutError in module dorvane.\nFile not found."));
    }

    void windowIsCentredAndNeverLeavesTheScreen_data() {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("800 x 600") << 800 << 600 << 90 << 77;
        QTest::newRow("1024 x 768") << 1024 << 768 << 202 << 161;
        QTest::newRow("odd remainder dropped") << 1025 << 769 << 202 << 161;
        QTest::newRow("exactly the window") << 620 << 446 << 0 << 0;
        QTest::newRow("narrower than the window") << 600 << 768 << 0 << 161;
        QTest::newRow("lower than the window") << 1024 << 400 << 202 << 0;
    }
    void windowIsCentredAndNeverLeavesTheScreen() {
        QFETCH(int, screenWidth);
        QFETCH(int, screenHeight);
        QFETCH(int, left);
        QFETCH(int, top);
        const WindowOrigin origin = centredWindowOrigin(screenWidth, screenHeight);
        QCOMPARE(origin.left, left);
        QCOMPARE(origin.top, top);
    }

    void windowFontIsAnInstalledSansFaceThirteenPixelsHigh() {
        const QFont font = windowFont();
        QCOMPARE(QFontMetrics(font).height(), 13);
        const QString family = QFontInfo(font).family();
        QVERIFY2(QStringList({"Liberation Sans", "DejaVu Sans", "Arial"}).contains(family), qPrintable(family));
    }

    void applicationIconIsThirtyTwoSquareInSixteenColours() {
        const QList<QSize> sizes = applicationIcon().availableSizes();
        QCOMPARE(sizes, QList<QSize>{QSize(32, 32)});
        const QImage picture = applicationIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
        QVERIFY(colours.size() >= 4);
    }
};

QTEST_MAIN(WindowRulesTest)
#include "WindowRulesTest.moc"

#include "app/qt/ApplicationIcon.h"
#include "app/qt/WindowFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSet>
#include <QTest>

using namespace dorvane::qtskin;

class WindowRulesTest : public QObject {
    Q_OBJECT

private slots:
    void windowFontIsAnInstalledSansFaceThirteenPixelsHigh() {
        const QFont font = windowFont();
        QCOMPARE(QFontMetrics(font).height(), 13);
        const QString family = QFontInfo(font).family();
        QVERIFY2(QStringList({"Liberation Sans", "DejaVu Sans", "Arial"}).contains(family), qPrintable(family));
    }

    void applicationIconIsThirtyTwoSquareInSixteenColours() {
        const QList<QSize> sizes = applicationIcon().availableSizes();
        QCOMPARE(sizes, QList<QSize>{QSize(32, 32)});
        // Converting to ARGB32 makes pixel() return comparable QRgb values whatever format the
        // pixmap holds, so colours differing only in alpha count apart.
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

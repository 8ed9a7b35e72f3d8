#include "app/qt/WindowFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

namespace dorvane::qtskin {

QFont windowFont() {
    const QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("Arial")};
    // 11 pixels is the design's character height; the neighbours catch faces with other metrics.
    const int pixelSizes[] = {11, 10, 12, 9};
    for (const QString& family : families) {
        QFont font(family);
        font.setStyleHint(QFont::SansSerif);
        if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) continue;
        for (int pixelSize : pixelSizes) {
            font.setPixelSize(pixelSize);
            if (QFontMetrics(font).height() == form::WindowTextHeight) return font;
        }
    }
    QFont fallback;
    fallback.setStyleHint(QFont::SansSerif);
    fallback.setPixelSize(11);
    return fallback;
}

}  // namespace dorvane::qtskin

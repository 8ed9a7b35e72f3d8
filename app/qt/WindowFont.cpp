#include "app/qt/WindowFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

namespace dorvane::qtskin {

QFont windowFont(const form::LayoutScale& scale) {
    const QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("Arial")};
    // 11 pixels is the design's character height; the neighbours catch faces with other metrics.
    const int designSize = scale.scaled(-form::WindowFontHeight);
    const int pixelSizes[] = {designSize, designSize - 1, designSize + 1, designSize - 2};
    const int textHeight = scale.scaled(form::WindowTextHeight);
    for (const QString& family : families) {
        QFont font(family);
        font.setStyleHint(QFont::SansSerif);
        if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) continue;
        for (int pixelSize : pixelSizes) {
            font.setPixelSize(pixelSize);
            if (QFontMetrics(font).height() == textHeight) return font;
        }
    }
    QFont fallback;
    fallback.setStyleHint(QFont::SansSerif);
    fallback.setPixelSize(designSize);
    return fallback;
}

form::LayoutScale desktopFontScale() {
    // A font given in pixels has no point size of its own; the resolved one says how large it reads.
    const QFont desktop = QGuiApplication::font();
    const double points = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : QFontInfo(desktop).pointSizeF();
    return form::LayoutScale::forDesktopFont(points);
}

}  // namespace dorvane::qtskin

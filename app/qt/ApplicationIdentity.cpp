// SPDX-License-Identifier: MIT
#include "app/qt/ApplicationIdentity.h"

#include "app/qt/ApplicationIcon.h"
#include "app/qt/DisplayText.h"
#include "ProgramIdentity.h"

#include <QApplication>

namespace dorvane::qtskin {

void setApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("dorvane"));
    // The title is the display name: every caption the program shows ends with it, so Qt's
    // rule of adding the display name to a caption that does not end with it adds nothing.
    QApplication::setApplicationDisplayName(displayText(ApplicationTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion.data(), static_cast<int>(ProgramVersion.size())));
    QApplication::setOrganizationName(QStringLiteral("quendrix"));
    QApplication::setDesktopFileName(QString::fromLatin1(DesktopEntryId));
    QApplication::setWindowIcon(applicationIcon());
}

}  // namespace dorvane::qtskin

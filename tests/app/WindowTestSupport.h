#pragma once

#include "app/qt/QtFormWindow.h"
#include "platform/FileSystem.h"
#include "playlist/FolderListing.h"
#include "playlist/LineBuffer.h"
#include "tests/support/TempTree.h"

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace dorvane::testing {

// A factory that gives start-up this very file system.
form::SystemFactory handOver(std::unique_ptr<platform::FileSystem> fileSystem);

// The window over the file system as the program shows it: built, prepared, shown, active.
std::unique_ptr<qtskin::QtFormWindow> openWindow(std::unique_ptr<platform::FileSystem> fileSystem);

// A visible control by its name in the control table, null for a hidden one.
QWidget* controlNamed(qtskin::QtFormWindow& window, const QString& name);

// Notes into happened, in order, each update of a list or label: "drlb rows", "fllb read",
// "sdrlb read", "allfldlb read", "drvcb item", "cursdl", "seldirl", "dfl".
void recordWindowUpdates(qtskin::QtFormWindow& window, QStringList& happened);

QStringList linesOf(const playlist::LineBuffer& buffer);
QStringList entriesOf(const playlist::FolderListing& listing);
QStringList textsOf(const std::vector<std::string>& texts);

// Answers every message box that opens with OK, noting what it showed; lookFirst, when set,
// sees each box before it is answered and may wait meanwhile.
class MessageBoxAnswerer : public QObject {
    Q_OBJECT

public:
    struct Shown {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        Qt::WindowModality modality = Qt::NonModal;
        QString ownerCaption;  // the caption of the window the box stood over, at that moment
    };

    MessageBoxAnswerer();
    std::vector<Shown> shown;
    std::function<void(QMessageBox&)> lookFirst;

private:
    void answerOpenBox();
    QTimer timer_;
    bool answering_ = false;
};

}  // namespace dorvane::testing

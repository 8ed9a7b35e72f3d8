/*
 * Wires the file and subfolder listings as the window does: a change in the subfolder listing
 * moves the file listing and the cursdl text along, and both listings start only after this
 * wiring.
 */
#include "tests/support/HeadlessWindow.h"

namespace dorvane::testing {

HeadlessWindow::HeadlessWindow(platform::FileSystem& fs)
    : fileSystem(fs), fileList(fs), subfolderList(fs), treeFolder(fs.currentFolder()) {
    fileList.setMask("*.mp3");
    subfolderList.setFileType({playlist::FileAttr::ftDirectory});
    subfolderList.setTreeLink(this);
    subfolderList.setOnChange([this](playlist::FolderListing& sender) {
        fileList.MoveToPath(sender.folder());
        cursdl = sender.folder();
    });
    fileList.start();
    subfolderList.start();
}

void HeadlessWindow::moveTreeTo(std::string_view path) {
    fileSystem.enterFolder(path);
    // Reads back the folder the file system actually entered.
    treeFolder = fileSystem.currentFolder();
    subfolderList.setFolder(treeFolder);
}

void HeadlessWindow::processPendingEvents() {
    ++pendingEventSteps;
    if (!onPendingEvents) return;
    // Cleared before running, so the action may set a new one for the next step.
    auto action = std::move(onPendingEvents);
    onPendingEvents = nullptr;
    action();
}

std::vector<std::string> HeadlessWindow::logLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < runLog.count(); ++i) lines.push_back(runLog.line(i));
    return lines;
}

}  // namespace dorvane::testing

/*
 * Wires the bench's two listings as the window does. The file listing gets the mask "*.mp3", the
 * subfolder listing is limited to folders and linked to this tree, and each subfolder change moves
 * the file listing to that folder.
 */
#include "bench/BenchWindow.h"

namespace dorvane::bench {

BenchWindow::BenchWindow(platform::FileSystem& fileSystem)
    : fileSystem_(fileSystem), fileList_(fileSystem), subfolderList_(fileSystem),
      treeFolder_(fileSystem.currentFolder()) {
    fileList_.setMask("*.mp3");
    subfolderList_.setFileType({playlist::FileAttr::ftDirectory});
    subfolderList_.setTreeLink(this);
    subfolderList_.setOnChange([this](playlist::FolderListing& sender) { fileList_.MoveToPath(sender.folder()); });
    fileList_.start();
    subfolderList_.start();
}

void BenchWindow::moveTreeTo(std::string_view path) {
    fileSystem_.enterFolder(path);
    treeFolder_ = fileSystem_.currentFolder();
    subfolderList_.setFolder(treeFolder_);
}

}  // namespace dorvane::bench

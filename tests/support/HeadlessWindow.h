#pragma once

#include "platform/FileSystem.h"
#include "playlist/FolderListing.h"
#include "playlist/FolderTreeLink.h"
#include "playlist/LineBuffer.h"
#include "playlist/WalkWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace dorvane::testing {

// The window's objects without a window: the two listings wired as the window wires them
// (sdrlb belongs to a minimal tree that moves fllb along), the buffers, the label texts.
class HeadlessWindow : public playlist::WalkWindow, public playlist::FolderTreeLink {
public:
    explicit HeadlessWindow(platform::FileSystem& fileSystem);

    // Moves the tree, and with it sdrlb and fllb, as opening a folder in the window does.
    void openFolder(std::string_view path) { moveTreeTo(path); }

    playlist::FolderListing& fllbListing() override { return fileList; }
    playlist::FolderListing& sdrlbListing() override { return subfolderList; }
    std::string drlbFolder() override { return treeFolder; }
    bool genecbChecked() override { return generateFiles; }
    playlist::LineBuffer& m3tmLines() override { return runLog; }
    playlist::LineBuffer& filmeLines() override { return fileNames; }
    playlist::LineBuffer& grpmeLines() override { return groupLines; }
    playlist::LineBuffer& alldrmLines() override { return subfolderSnapshot; }
    void setCaption(std::string_view text) override { caption = text; }
    void setDflText(std::string_view text) override { dfl = text; }
    std::string dflText() override { return dfl; }
    void setCursdlText(std::string_view text) override { cursdl = text; }
    void processPendingEvents() override;
    void moveTreeTo(std::string_view path) override;

    std::vector<std::string> logLines() const;

    platform::FileSystem& fileSystem;
    playlist::FolderListing fileList;
    playlist::FolderListing subfolderList;
    playlist::LineBuffer runLog{{"None"}};
    playlist::LineBuffer fileNames{{"filme"}};
    playlist::LineBuffer groupLines{{"grpme"}};
    playlist::LineBuffer subfolderSnapshot{{"alldrm"}};
    std::string treeFolder;
    bool generateFiles = false;
    std::string caption;
    std::string dfl;
    std::string cursdl;
    int pendingEventSteps = 0;
    std::function<void()> onPendingEvents;  // what a user does while a walk lets events run
};

}  // namespace dorvane::testing

/*
 * Stands in for the main window in the benchmarks. It answers the walk's questions from two folder
 * listings, four line buffers and a few plain fields, and it is the folder tree that the subfolder
 * listing reports to. Caption and cursor texts are dropped and pending events are not processed,
 * so the listings, the buffers, the dfl text and the tree folder hold what the walk sets.
 */
#pragma once

#include "platform/FileSystem.h"
#include "playlist/FolderListing.h"
#include "playlist/FolderTreeLink.h"
#include "playlist/LineBuffer.h"
#include "playlist/WalkWindow.h"

#include <string>
#include <string_view>

namespace dorvane::bench {

// The walks' view of the main window without a window: the two listings wired as the window
// wires them, sdrlb belonging to a minimal tree that moves fllb along.
class BenchWindow : public playlist::WalkWindow, public playlist::FolderTreeLink {
public:
    explicit BenchWindow(platform::FileSystem& fileSystem);

    // Opening a folder is the same as the tree moving to it.
    void openFolder(std::string_view path) { moveTreeTo(path); }
    void setGenerateFiles(bool generate) { generateFiles_ = generate; }

    playlist::FolderListing& fllbListing() override { return fileList_; }
    playlist::FolderListing& sdrlbListing() override { return subfolderList_; }
    std::string drlbFolder() override { return treeFolder_; }
    bool genecbChecked() override { return generateFiles_; }
    playlist::LineBuffer& m3tmLines() override { return runLog_; }
    playlist::LineBuffer& filmeLines() override { return fileNames_; }
    playlist::LineBuffer& grpmeLines() override { return groupLines_; }
    playlist::LineBuffer& alldrmLines() override { return subfolderSnapshot_; }
    void setCaption(std::string_view) override {}
    void setDflText(std::string_view text) override { dfl_ = text; }
    std::string dflText() override { return dfl_; }
    void setCursdlText(std::string_view) override {}
    void processPendingEvents() override {}
    void moveTreeTo(std::string_view path) override;

private:
    platform::FileSystem& fileSystem_;
    playlist::FolderListing fileList_;
    playlist::FolderListing subfolderList_;
    playlist::LineBuffer runLog_;
    playlist::LineBuffer fileNames_;
    playlist::LineBuffer groupLines_;
    playlist::LineBuffer subfolderSnapshot_;
    // The folder the tree shows; drlbFolder returns it, and moveTreeTo sets it from the file
    // system's current folder after entering the path.
    std::string treeFolder_;
    std::string dfl_;
    bool generateFiles_ = false;
};

}  // namespace dorvane::bench

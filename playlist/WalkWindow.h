#pragma once

#include "playlist/FolderListing.h"
#include "platform/Errors.h"
#include "playlist/LineBuffer.h"

#include <string>
#include <string_view>

namespace dorvane::playlist {

// What the walks read and write of the main window, named after its controls. The window
// implements it; tests implement it headless.
class WalkWindow {
public:
    virtual ~WalkWindow() = default;

    virtual FolderListing& fllbListing() = 0;   // the MP3 files of a folder
    virtual FolderListing& sdrlbListing() = 0;  // the subfolders, as [name], with [.] and [..]
    virtual std::string drlbFolder() = 0;  // the directory tree's folder
    virtual bool genecbChecked() = 0;      // "&Generate Files" ticked

    virtual LineBuffer& m3tmLines() = 0;    // the run log
    virtual LineBuffer& filmeLines() = 0;   // one folder's file names
    virtual LineBuffer& grpmeLines() = 0;   // the group playlist's lines
    virtual LineBuffer& alldrmLines() = 0;  // the subfolder entries a List All run goes through

    virtual void setCaption(std::string_view caption) = 0;
    virtual void setDflText(std::string_view text) = 0;
    virtual std::string dflText() = 0;
    virtual void setCursdlText(std::string_view text) = 0;

    // A step of the walk: the window shows what changed and lets waiting events (commands
    // included) run when its pace says a pass is due; otherwise it only holds what changes.
    virtual void walkStep() = 0;

    // A folder the walk passed over because it could not be listed or saved; only a walk told
    // to keep going does that.
    virtual void folderPassedOver(const Exception& error) { static_cast<void>(error); }
};

}  // namespace dorvane::playlist

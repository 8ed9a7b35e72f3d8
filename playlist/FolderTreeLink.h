#pragma once

#include <string_view>

namespace dorvane::playlist {

// The directory tree a subfolder listing belongs to: a move of that listing moves the tree,
// and the tree then writes its new folder back into the listing.
class FolderTreeLink {
public:
    virtual ~FolderTreeLink() = default;
    virtual void moveTreeTo(std::string_view path) = 0;
    // Whether moveTreeTo(path) enters the folder before it changes anything, so that a folder
    // that cannot be entered fails the move as a check beforehand would.
    virtual bool movesByEntering(std::string_view) const { return false; }
};

}  // namespace dorvane::playlist

#pragma once

#include "app/FolderListingModel.h"
#include "platform/FileSystem.h"
#include "playlist/FolderListing.h"

#include <QListView>

namespace dorvane::app {

// A file list box: one folder listing drawn as rows 13 pixels high, any number of them,
// one selectable at a time. The user's selection goes to the listing.
class FolderListingView : public QListView {
    Q_OBJECT

public:
    static constexpr int ItemHeight = 13;

    FolderListingView(platform::FileSystem& fileSystem, QWidget* parent = nullptr);

    playlist::FolderListing& listing() { return listing_; }
    const playlist::FolderListing& listing() const { return listing_; }

    // The view exists: the listing reads its folder for the first time.
    void start() { listing_.start(); }

private:
    void userSelectionChanged();

    playlist::FolderListing listing_;
    FolderListingModel model_;
};

}  // namespace dorvane::app

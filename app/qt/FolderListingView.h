#pragma once

#include "app/form/LayoutScale.h"
#include "app/form/dorvu.h"
#include "app/qt/FolderListingModel.h"
#include "playlist/FolderListing.h"

#include "app/qt/FocusedOnlyListView.h"

namespace dorvane::qtskin {

// A file list box: one of the form's folder listings drawn as rows of the table's height, scaled,
// one selectable at a time. The user's selection goes to the form.
class FolderListingView : public FocusedOnlyListView {
    Q_OBJECT

public:
    FolderListingView(form::Tdorvf& form, form::ControlId id, playlist::FolderListing& listing,
                      const form::LayoutScale& scale, QWidget* parent);

    const playlist::FolderListing& listing() const { return listing_; }
    // The form says the listing's entries were rebuilt.
    void showEntries();

private:
    void userSelectionChanged();

    form::Tdorvf& form_;
    form::ControlId id_;
    const playlist::FolderListing& listing_;
    FolderListingModel model_;
};

}  // namespace dorvane::qtskin

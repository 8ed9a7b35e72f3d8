#pragma once

#include "playlist/FolderListing.h"

#include <QAbstractListModel>

namespace dorvane::qtskin {

// A folder listing's entries as rows of a fixed height; nothing is copied, a row's text is
// converted only when it is drawn.
class FolderListingModel : public QAbstractListModel {
    Q_OBJECT

public:
    FolderListingModel(const playlist::FolderListing& listing, int rowHeight, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The listing rebuilt its entries.
    void entriesRebuilt();

private:
    const playlist::FolderListing& listing_;
    int rowHeight_;
};

}  // namespace dorvane::qtskin

#include "app/qt/FolderListingModel.h"

#include "app/qt/DisplayText.h"

#include <QSize>

namespace dorvane::qtskin {

FolderListingModel::FolderListingModel(const playlist::FolderListing& listing, int rowHeight, QObject* parent)
    : QAbstractListModel(parent), listing_(listing), rowHeight_(rowHeight) {}

int FolderListingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : listing_.count();
}

QVariant FolderListingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= listing_.count()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(listing_.entries()[static_cast<std::size_t>(index.row())]);
    case Qt::SizeHintRole:
        return QSize(1, rowHeight_);
    default:
        return {};
    }
}

void FolderListingModel::entriesRebuilt() {
    // The listing has already replaced its entries when it tells us, so both halves of the
    // reset come together; nothing reads the model in between.
    beginResetModel();
    endResetModel();
}

}  // namespace dorvane::qtskin

#include "app/FolderListingView.h"

#include "app/ErrorBox.h"

#include <QItemSelectionModel>

namespace dorvane::app {

FolderListingView::FolderListingView(platform::FileSystem& fileSystem, QWidget* parent)
    : QListView(parent), listing_(fileSystem), model_(listing_, ItemHeight) {
    setModel(&model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    listing_.setEntriesObserver([this] { model_.entriesRebuilt(); });
    // A model reset clears the selection without this signal, so it comes from the user only.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FolderListingView::userSelectionChanged);
}

void FolderListingView::userSelectionChanged() {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const int row = selected.isEmpty() ? -1 : selected.front().row();
    runGuarded(this, [&] { listing_.select(row); });
}

}  // namespace dorvane::app

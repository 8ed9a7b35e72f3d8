/*
 * A list view over one of the form's folder listings, named to the form by id_. The constructor
 * takes the row height from the control's table entry, scaled. showEntries resets the model after
 * the listing is rebuilt, and each selection change sends the selected row to the form through
 * selectEntry, or -1 when nothing is selected.
 */
#include "app/qt/FolderListingView.h"

#include <QItemSelectionModel>

namespace dorvane::qtskin {

FolderListingView::FolderListingView(form::Tdorvf& form, form::ControlId id, playlist::FolderListing& listing,
                                     const form::LayoutScale& scale, QWidget* parent)
    : FocusedOnlyListView(parent),
      form_(form),
      id_(id),
      listing_(listing),
      model_(listing, scale.scaled(form::controlDescription(id).itemHeight)) {
    setModel(&model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    // A model reset clears the selection without this signal, so it comes from the user only.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FolderListingView::userSelectionChanged);
}

void FolderListingView::showEntries() { model_.entriesRebuilt(); }

void FolderListingView::userSelectionChanged() {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Single selection makes the front index the only one.
    form_.selectEntry(id_, selected.isEmpty() ? -1 : selected.front().row());
}

}  // namespace dorvane::qtskin

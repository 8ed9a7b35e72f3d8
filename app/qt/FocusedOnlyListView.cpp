#include "app/qt/FocusedOnlyListView.h"

namespace dorvane::qtskin {

void FocusedOnlyListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (hasFocus()) return QListView::currentChanged(current, previous);
    // What QListView adds to the base is the focus event alone.
    QAbstractItemView::currentChanged(current, previous);
}

}  // namespace dorvane::qtskin

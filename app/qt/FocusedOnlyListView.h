#pragma once

#include <QListView>

namespace dorvane::qtskin {

// A list view that tells a screen reader its current row has the focus only when the view
// has it: Qt's announces the row whenever the program moves it, as a drive change or a walk
// does in the directory list while the focus is elsewhere.
class FocusedOnlyListView : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

}  // namespace dorvane::qtskin

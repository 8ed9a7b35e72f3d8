#include "app/DirectoryTreeView.h"

#include "app/ErrorBox.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace dorvane::app {
namespace {

class IndentedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(index.data(DirectoryTreeModel::LevelRole).toInt() * DirectoryTreeView::IndentPerLevel,
                             0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

}  // namespace

DirectoryTreeView::DirectoryTreeView(platform::FileSystem& fileSystem, QWidget* parent)
    : QListView(parent), tree_(fileSystem), model_(tree_, ItemHeight) {
    setModel(&model_);
    setItemDelegate(new IndentedRowDelegate(this));
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    tree_.setRowsObserver([this] { showRows(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
}

void DirectoryTreeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openRow(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void DirectoryTreeView::openRow(int row) {
    if (row < 0) return;
    runGuarded(this, [&] { tree_.openRow(row); });
}

void DirectoryTreeView::showRows() {
    model_.rowsRebuilt();
    const int current = model_.currentFolderRow();
    if (current >= 0) {
        const QModelIndex index = model_.index(current);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
}

}  // namespace dorvane::app

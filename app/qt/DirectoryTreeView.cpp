#include "app/qt/DirectoryTreeView.h"

#include <QStyledItemDelegate>

namespace dorvane::qtskin {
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

DirectoryTreeView::DirectoryTreeView(form::Tdorvf& form, QWidget* parent)
    : FocusedOnlyListView(parent), form_(form), model_(form.drlb, form::controlDescription(form::ControlId::drlb).itemHeight) {
    setModel(&model_);
    setItemDelegate(new IndentedRowDelegate(this));
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
}

void DirectoryTreeView::openRow(int row) {
    if (row < 0) return;
    form_.openTreeRow(row);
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

}  // namespace dorvane::qtskin

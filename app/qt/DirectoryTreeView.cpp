/*
 * A list view that draws the directory tree's rows through DirectoryTreeModel, with a delegate
 * that shifts each row right by its level. The constructor scales row height, icon size and indent
 * from the table's lengths. A double-click hands the row to the form. After the form rebuilds the
 * tree, showRows resets the model, then selects the current folder's row and scrolls to it.
 */
#include "app/qt/DirectoryTreeView.h"

#include <QStyledItemDelegate>

namespace dorvane::qtskin {
namespace {

class IndentedRowDelegate : public QStyledItemDelegate {
public:
    IndentedRowDelegate(int indentPerLevel, QObject* parent) : QStyledItemDelegate(parent), indentPerLevel_(indentPerLevel) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        // Only the left edge moves, so icon and text shift together; level 2 with a scaled indent
        // of 15 starts the row 30 pixels in.
        indented.rect.adjust(index.data(DirectoryTreeModel::LevelRole).toInt() * indentPerLevel_, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

private:
    int indentPerLevel_;
};

}  // namespace

DirectoryTreeView::DirectoryTreeView(form::Tdorvf& form, const form::LayoutScale& scale, QWidget* parent)
    : FocusedOnlyListView(parent),
      form_(form),
      model_(form.drlb, scale.scaled(form::controlDescription(form::ControlId::drlb).itemHeight), scale.scaled(IconSize)) {
    setModel(&model_);
    setItemDelegate(new IndentedRowDelegate(scale.scaled(IndentPerLevel), this));
    setUniformItemSizes(true);
    setIconSize(QSize(scale.scaled(IconSize), scale.scaled(IconSize)));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
}

void DirectoryTreeView::openRow(int row) {
    // An invalid index gives row -1, which never reaches the form.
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

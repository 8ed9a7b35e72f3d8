/*
 * A flat list model over the directory tree's rows, read from the tree on every request with
 * nothing copied: each row's text, a folder icon chosen by its kind, its indentation level and a
 * fixed height. The three icons are built once in the constructor, and rowsRebuilt resets the
 * model after the tree replaces its rows, so views read everything again.
 */
#include "app/qt/DirectoryTreeModel.h"

#include "app/form/SpokenText.h"
#include "app/qt/ControlIcons.h"
#include "app/qt/DisplayText.h"

#include <QSize>

namespace dorvane::qtskin {

using Kind = navigation::TreeRow::Kind;

DirectoryTreeModel::DirectoryTreeModel(const navigation::DirectoryTree& tree, int rowHeight, int iconSize,
                                       QObject* parent)
    : QAbstractListModel(parent),
      tree_(tree),
      rowHeight_(rowHeight),
      openFolder_(folderRowIcon(Kind::Ancestor, iconSize)),
      currentFolder_(folderRowIcon(Kind::Current, iconSize)),
      closedFolder_(folderRowIcon(Kind::Subfolder, iconSize)) {}

int DirectoryTreeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(tree_.rows().size());
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const {
    // A row past the tree's end gets an empty value, so an index kept from before a rebuild never
    // reads beyond the rows.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const navigation::TreeRow& row = tree_.rows()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row.text);
    case Qt::DecorationRole:
        // Root and Ancestor share the open folder; a kind outside the four falls through to the
        // empty value below.
        switch (row.kind) {
        case Kind::Root:
        case Kind::Ancestor:
            return openFolder_;
        case Kind::Current:
            return currentFolder_;
        case Kind::Subfolder:
            return closedFolder_;
        }
        return {};
    case Qt::SizeHintRole:
        // A width of 1 leaves the width to the view; only the height counts.
        return QSize(1, rowHeight_);
    case LevelRole:
        return row.level;
    case Qt::AccessibleDescriptionRole:
        return displayText(form::treeRowDescription(row));
    default:
        return {};
    }
}

void DirectoryTreeModel::rowsRebuilt() {
    // The tree has already replaced its rows when it tells us; nothing reads in between.
    beginResetModel();
    endResetModel();
}

int DirectoryTreeModel::currentFolderRow() const {
    const auto& rows = tree_.rows();
    // The first Current row wins; with none, the loop ends and gives -1.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == Kind::Current) return static_cast<int>(i);
    return -1;
}

}  // namespace dorvane::qtskin

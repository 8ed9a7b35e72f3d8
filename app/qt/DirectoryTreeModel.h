#pragma once

#include "app/navigation/DirectoryTree.h"

#include <QAbstractListModel>
#include <QIcon>

namespace dorvane::qtskin {

// The directory tree's rows: text, folder icon by kind, indentation level, the given height.
class DirectoryTreeModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int LevelRole = Qt::UserRole;

    DirectoryTreeModel(const navigation::DirectoryTree& tree, int rowHeight, int iconSize, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The tree rebuilt its rows.
    void rowsRebuilt();
    // The row of the folder the tree is on, -1 when there is none.
    int currentFolderRow() const;

private:
    const navigation::DirectoryTree& tree_;
    int rowHeight_;
    QIcon openFolder_;
    QIcon currentFolder_;
    QIcon closedFolder_;
};

}  // namespace dorvane::qtskin

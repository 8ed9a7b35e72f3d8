#pragma once

#include "app/DirectoryTreeModel.h"
#include "app/navigation/DirectoryTree.h"
#include "platform/FileSystem.h"

#include <QListView>

namespace dorvane::app {

// The directory list box: the tree's rows, 16 pixels high, indented by level. A double-click
// or Enter opens a row; a single click or the arrow keys only select one.
class DirectoryTreeView : public QListView {
    Q_OBJECT

public:
    static constexpr int ItemHeight = 16;
    static constexpr int IndentPerLevel = 10;

    DirectoryTreeView(platform::FileSystem& fileSystem, QWidget* parent = nullptr);

    navigation::DirectoryTree& tree() { return tree_; }
    const navigation::DirectoryTree& tree() const { return tree_; }

    // The view exists: the tree builds its rows.
    void start() { tree_.start(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openRow(int row);
    void showRows();

    navigation::DirectoryTree tree_;
    DirectoryTreeModel model_;
};

}  // namespace dorvane::app

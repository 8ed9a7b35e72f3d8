#pragma once

#include "app/form/LayoutScale.h"
#include "app/form/dorvu.h"
#include "app/navigation/DirectoryTree.h"
#include "app/qt/DirectoryTreeModel.h"

#include "app/qt/FocusedOnlyListView.h"

namespace dorvane::qtskin {

// The directory list box: the tree's rows, indented by level. A double-click opens a row
// through the form, as Return does through the window's key filter; a single click or the
// arrow keys only select one.
class DirectoryTreeView : public FocusedOnlyListView {
    Q_OBJECT

public:
    // In the table's lengths, as the row height and the icon's 16 pixels are.
    static constexpr int IndentPerLevel = 10;
    static constexpr int IconSize = 16;

    DirectoryTreeView(form::Tdorvf& form, const form::LayoutScale& scale, QWidget* parent);

    const navigation::DirectoryTree& tree() const { return form_.drlb; }
    // The form says the tree's rows were rebuilt.
    void showRows();

private:
    void openRow(int row);

    form::Tdorvf& form_;
    DirectoryTreeModel model_;
};

}  // namespace dorvane::qtskin

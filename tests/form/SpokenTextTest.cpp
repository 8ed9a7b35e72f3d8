/*
 * Checks the text a screen reader is given for the form. It covers label captions with their
 * accelerator ampersands removed, tree rows described by depth and folder state, and the names of
 * visible controls. The first test is a plain table of strings. The second builds a temporary tree
 * and reads the rows of the form's drlb. The third walks controlTable() alone and needs no form.
 */
#include "app/form/SpokenText.h"
#include "app/form/ControlTable.h"
#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace dorvane::form {
namespace {

TEST(SpokenText, LabelTextIsSpokenAsTheLabelDrawsIt) {
    struct Case {
        std::string_view text;
        std::string_view spoken;
    };
    // The cases show one rule. A lone & is dropped and the character after it is kept, && becomes
    // one &, and a trailing & disappears. So "&&&x" keeps one & from the first pair, then drops
    // the third & that comes before x.
    const Case cases[] = {
        {"M:\\Music", "M:\\Music"},
        {"M:\\Rock & Roll", "M:\\Rock  Roll"},  // "& " underlines the blank
        {"M:\\R&B", "M:\\RB"},
        {"M:\\Tom && Jerry", "M:\\Tom & Jerry"},
        {"&&&x", "&x"},
        {"ends in &", "ends in "},
        {"", ""},
        {"M:\\Caf\xe9", "M:\\Caf\xe9"},  // bytes above 127 pass untouched
    };
    for (const Case& c : cases) EXPECT_EQ(textWithoutAccelerators(c.text), c.spoken) << c.text;
}

TEST(SpokenText, TreeRowsTellTheirLevelAndIcon) {
    testing::TempTree tree;
    tree.folder("Music/Rock/Live");
    tree.folder("Music/Rock/Studio");
    const auto fs = testing::fileSystemOnTree(tree, "Music/Rock");
    testing::FormUnderTest window(*fs);

    std::vector<std::string> descriptions;
    for (const navigation::TreeRow& row : window.form.drlb.rows())
        descriptions.push_back(row.text + ": " + treeRowDescription(row));
    // Opened on M:\Music\Rock, the tree shows the root and each ancestor as open, then the current
    // folder, then its two children one level deeper as closed.
    EXPECT_EQ(descriptions, (std::vector<std::string>{"M:\\: level 1, open folder", "Music: level 2, open folder",
                                                      "Rock: level 3, current folder", "Live: level 4, closed folder",
                                                      "Studio: level 4, closed folder"}));

    // After a move to the drive root, the root row is itself current, and Music, its only
    // subfolder here, is closed at level 2.
    window.openFolder("M:\\");
    descriptions.clear();
    for (const navigation::TreeRow& row : window.form.drlb.rows()) descriptions.push_back(treeRowDescription(row));
    EXPECT_EQ(descriptions, (std::vector<std::string>{"level 1, current folder", "level 2, closed folder"}));
}

// Every control a person reaches has a name: its own text or the table's, and no two alike.
TEST(SpokenText, EveryVisibleControlHasItsOwnName) {
    std::set<std::string> names;
    for (const ControlDescription& control : controlTable()) {
        if (!control.visible) continue;
        if (control.kind == ControlKind::Label) {
            EXPECT_TRUE(control.accessibleName.empty()) << control.name << ": a label's name is its text";
            continue;
        }
        // A control with no accessibleName in the table falls back to its first text, stripped of
        // ampersands the same way a label's text is spoken.
        const std::string name(control.accessibleName.empty() ? textWithoutAccelerators(control.firstText)
                                                               : control.accessibleName);
        EXPECT_FALSE(name.empty()) << control.name;
        // set::insert reports false for a name already taken, so the later control of any
        // duplicate pair is the one reported.
        EXPECT_TRUE(names.insert(name).second) << control.name << " shares the name " << name;
    }
}

}  // namespace
}  // namespace dorvane::form

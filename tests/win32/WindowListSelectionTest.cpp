#include "tests/win32/WindowFixture.h"

#include "app/form/ControlTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The three file lists take one entry at a time, whatever key is held with the click.
namespace dorvane::testing {
namespace {

using form::ControlId;

// Three MP3 files, a text file and three subfolders, so that every list has three entries at least.
void writeListsTree(const TempTree& tree) {
    for (const char* name : {"Music/01.mp3", "Music/02.mp3", "Music/03.mp3", "Music/notes.txt"}) tree.file(name);
    for (const char* name : {"Music/A", "Music/B", "Music/C"}) tree.folder(name);
}

// A click on an entry as the mouse gives it: the keys held come with the button's messages.
void clickEntry(WindowFixture& window, ControlId list, int index, WPARAM keysHeld) {
    const HWND box = window.control(list);
    RECT item{};
    ASSERT_NE(SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)), LB_ERR);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    PostMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON | keysHeld, at);
    PostMessageA(box, WM_LBUTTONUP, keysHeld, at);
    window.pump();
}

std::vector<int> selectedEntries(HWND box) {
    std::vector<int> selected;
    const auto count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageA(box, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) selected.push_back(i);
    return selected;
}

const playlist::FolderListing& listingOf(form::Tdorvf& form, ControlId list) {
    return list == ControlId::fllb ? form.fllb : list == ControlId::sdrlb ? form.sdrlb : form.allfldlb;
}

TEST(Win32WindowListSelection, CtrlAndShiftClicksKeepOneEntrySelectedInEachFileList) {
    TempTree tree;
    writeListsTree(tree);
    WindowFixture window(tree);
    const struct {
        const char* name;
        WPARAM keysHeld;
    } clicks[] = {{"Ctrl+click", MK_CONTROL}, {"Shift+click", MK_SHIFT}, {"Ctrl+Shift+click", MK_CONTROL | MK_SHIFT}};
    for (const ControlId list : {ControlId::fllb, ControlId::sdrlb, ControlId::allfldlb}) {
        for (const auto& click : clicks) {
            SCOPED_TRACE(std::string(form::controlDescription(list).name) + ", " + click.name);
            ASSERT_GE(SendMessageA(window.control(list), LB_GETCOUNT, 0, 0), 3);
            clickEntry(window, list, 0, 0);
            clickEntry(window, list, 2, click.keysHeld);
            EXPECT_EQ(selectedEntries(window.control(list)), std::vector<int>{2});
            EXPECT_EQ(listingOf(window.form(), list).selectedIndex(), 2);
        }
    }
}

}  // namespace
}  // namespace dorvane::testing

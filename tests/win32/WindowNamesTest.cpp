/*
 * Checks that names outside the ANSI code page reach the window unchanged. Names are read back in
 * UTF-8 and compared with the UTF-8 names the tree was built from. Rows of the lists and the tree
 * are read through each child's Active Accessibility name, which needs a COM apartment on the
 * thread, while labels, caption and run log are read with windowText. An error box and a start in
 * such a folder complete the cases.
 */
#include "tests/win32/WindowFixture.h"

#include "app/form/ControlTable.h"
#include "platform/WideText.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Names outside the ANSI code page as the window shows them: the rows the lists and the tree
// draw (read as a screen reader reads them), the labels, the caption, the run log and an error box.
namespace dorvane::testing {
namespace {

using form::ControlId;
using Names = std::vector<std::string>;

const std::string Japanese = "\xE6\x97\xA5\xE6\x9C\xAC";                              // 日本
const std::string Song = "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C.mp3";     // 日本の歌.mp3
const std::string Omega = "\xCE\xA9mega";                                             // Ωmega
const std::string Bjork = "Bj\xC3\xB6rk.mp3";                                         // Björk.mp3

// COM is initialised for the test's lifetime and uninitialised when the object goes out of scope.
class ComApartment {
public:
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

// A VT_I4 child id, where 1 is the first row and 0 would be the list object itself.
VARIANT child(long id) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_I4;
    variant.lVal = id;
    return variant;
}

// The rows' names as the list's accessible object gives them, in UTF-8.
Names rowNames(HWND list, long rows) {
    Names names;
    IAccessible* object = nullptr;
    // If no accessible object is available, an empty vector is returned, and the expectation then
    // fails on the comparison.
    if (FAILED(AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return names;
    for (long id = 1; id <= rows; ++id) {
        BSTR text = nullptr;
        // A name that comes back as S_FALSE or null is recorded as an empty string, so the row
        // count still matches.
        names.push_back(object->get_accName(child(id), &text) == S_OK && text
                            ? platform::utf8Text(std::wstring_view(text, SysStringLen(text)))
                            : "");
        SysFreeString(text);
    }
    object->Release();
    return names;
}

TEST(Win32WindowNames, EveryNameShowsAsItIsInTheListsTheTreeTheLabelsAndTheCaption) {
    ComApartment com;
    TempTree tree;
    for (const std::string& name : {Bjork, Song, Omega + ".mp3"}) tree.file("Music/" + name);
    tree.file("Music/" + Japanese + "/x.mp3");
    tree.folder("Music/" + Omega);
    WindowFixture window(tree);

    EXPECT_EQ(rowNames(window.control(ControlId::fllb), 3), (Names{Bjork, Omega + ".mp3", Song}));
    EXPECT_EQ(rowNames(window.control(ControlId::sdrlb), 4),
              (Names{"[.]", "[..]", "[" + Omega + "]", "[" + Japanese + "]"}));
    EXPECT_EQ(rowNames(window.control(ControlId::drlb), 4), (Names{"M:\\", "Music", Omega, Japanese}));

    // Row 3 is the fourth row of the tree shown just above.
    window.form().openTreeRow(3);
    window.pump();
    EXPECT_EQ(windowText(window.control(ControlId::cursdl)), "M:\\Music\\" + Japanese);
    EXPECT_EQ(rowNames(window.control(ControlId::drlb), 3), (Names{"M:\\", "Music", Japanese}));

    window.form().genecbClick();
    window.form().lstcbClick();
    window.pump();
    EXPECT_EQ(windowText(window.window()), "M:\\Music\\" + Japanese + "\\ - Dorvane by quendrix");
    const std::string log = window.form().m3tm.text();
    EXPECT_NE(log.find(Japanese), std::string::npos) << log;
    EXPECT_EQ(windowText(window.control(ControlId::m3tm)), log.substr(0, log.size() - 2));
}

TEST(Win32WindowNames, AnErrorBoxNamesTheRealFolder) {
    TempTree tree;
    tree.file("Music/" + Japanese + "/x.mp3");
    WindowFixture window(tree);
    // A folder where the playlist should be: it cannot be created.
    tree.folder("Music/" + Japanese + "/" + Japanese + ".m3u");
    window.form().genecbClick();
    const SeenBox box = closeNextBox(window.window(), [&] { window.form().lstcbClick(); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.text, "Cannot create file M:\\Music\\" + Japanese + "\\" + Japanese + ".m3u.");
}

TEST(Win32WindowNames, TheProgramStartsInAFolderNamedOutsideTheCodePage) {
    TempTree tree;
    tree.file("Music/" + Japanese + "/" + Song);
    // This fixture also gives a drive list, a show command and a start folder relative to the tree
    // root.
    WindowFixture window(tree, {{'M', tree.root()}}, SW_SHOWNORMAL, "Music/" + Japanese);
    EXPECT_EQ(windowText(window.control(ControlId::cursdl)), "M:\\Music\\" + Japanese);
    EXPECT_EQ(window.form().fllb.entries(), std::vector<std::string>{Song});
}

}  // namespace
}  // namespace dorvane::testing

/*
 * Tests what a screen reader gets through oleacc from a window started over the worked example
 * tree. readAccessible collects one control's client IAccessible answers into a Read: its name,
 * value, shortcut, role, state, children and, on request, the names and descriptions of its rows.
 * The tests compare these with the texts and roles each control should give, also after the form
 * moves to another folder or ticks its check box. Each test opens its COM apartment before the
 * tree and window, so the apartment is torn down after both.
 */
#include "tests/win32/WindowFixture.h"

#include "app/form/ControlTable.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The window as a screen reader reads it through oleacc: each control's accessible object,
// its name and role, the labels' texts and the rows of the owner-drawn lists.
namespace dorvane::testing {
namespace {

using form::ControlId;

// Wine's oleacc knows the classes' roles only for edit controls; every other window's client
// object answers the generic client role there.
bool underWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// Initializes COM on the calling thread for the object's lifetime; locals are destroyed in reverse
// order, so CoUninitialize runs after the window that is declared later has been destroyed.
class ComApartment {
public:
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

// Takes ownership of the BSTR and frees it, so a caller must not free it again; a null BSTR gives
// an empty string. The first call measures the converted length, and the second writes into a
// buffer of exactly that size.
std::string narrow(BSTR text) {
    std::string bytes;
    if (!text) return bytes;
    const int length = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(SysStringLen(text)), nullptr, 0, nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(SysStringLen(text)), bytes.data(), length, nullptr, nullptr);
    SysFreeString(text);
    return bytes;
}

// The VT_I4 child id oleacc expects: CHILDID_SELF means the object itself, and 1, 2, ... mean its
// rows.
VARIANT child(long id) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_I4;
    variant.lVal = id;
    return variant;
}

// What the screen reader gets for a control's client object: its name and role, and for
// children 1, 2, ... their names and descriptions.
struct Read {
    // found stays false, and answer holds the failing HRESULT, when no client object came back;
    // every other field then keeps its default.
    bool found = false;
    HRESULT answer = S_OK;
    std::string name;
    std::string value;
    std::string shortcut;
    long role = 0;
    std::vector<std::string> rowNames;
    std::vector<std::string> rowDescriptions;
    // -1 means the count was never read.
    long childCount = -1;
    std::vector<long> enumeratedIds;  // what a reader that enumerates the children finds
    long state = 0;
};

Read readAccessible(HWND window, long rows = 0) {
    Read read;
    IAccessible* object = nullptr;
    // OBJID_CLIENT is a negative LONG, so it is cast to the DWORD the call takes.
    read.answer = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object));
    if (FAILED(read.answer) || !object) return read;
    read.found = true;
    BSTR name = nullptr;
    // Only S_OK counts, because S_FALSE means the object has no name, and the string then stays
    // empty.
    if (object->get_accName(child(CHILDID_SELF), &name) == S_OK) read.name = narrow(name);
    BSTR value = nullptr;
    if (object->get_accValue(child(CHILDID_SELF), &value) == S_OK) read.value = narrow(value);
    BSTR shortcut = nullptr;
    if (object->get_accKeyboardShortcut(child(CHILDID_SELF), &shortcut) == S_OK) read.shortcut = narrow(shortcut);
    VARIANT role;
    VariantInit(&role);
    // Role and state are taken only as VT_I4 numbers; any other form leaves them at 0.
    if (SUCCEEDED(object->get_accRole(child(CHILDID_SELF), &role)) && role.vt == VT_I4) read.role = role.lVal;
    VARIANT state;
    VariantInit(&state);
    if (SUCCEEDED(object->get_accState(child(CHILDID_SELF), &state)) && state.vt == VT_I4) read.state = state.lVal;
    object->get_accChildCount(&read.childCount);
    if (read.childCount > 0) {
        // Each entry comes back as VT_I4 for a plain child id or as an object otherwise, which is
        // recorded as -1; VariantClear releases whatever the entry holds.
        std::vector<VARIANT> children(static_cast<std::size_t>(read.childCount));
        long obtained = 0;
        if (SUCCEEDED(AccessibleChildren(object, 0, read.childCount, children.data(), &obtained)))
            for (long i = 0; i < obtained; ++i) {
                VARIANT& found = children[static_cast<std::size_t>(i)];
                read.enumeratedIds.push_back(found.vt == VT_I4 ? found.lVal : -1);
                VariantClear(&found);
            }
    }
    // Rows are asked for by id up to the count the test gives, not up to childCount, so a row that
    // is not there reads as "" instead of stopping the loop.
    for (long id = 1; id <= rows; ++id) {
        BSTR text = nullptr;
        read.rowNames.push_back(object->get_accName(child(id), &text) == S_OK ? narrow(text) : "");
        text = nullptr;
        read.rowDescriptions.push_back(object->get_accDescription(child(id), &text) == S_OK ? narrow(text) : "");
    }
    // Every answer has been copied into read, so the single reference can go.
    object->Release();
    return read;
}

// Each control's accessible name is checked first, then its role; labels are named by the text
// they show.
TEST(Win32WindowAccessibility, EveryControlHasItsNameAndRole) {
    ComApartment com;
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    struct Case {
        ControlId control;
        std::string name;
        long role;
    };
    // "2 Directories" matches the two subfolders [Jazz] and [Rock] that the next test reads from
    // sdrlb.
    const Case cases[] = {
        {ControlId::drlb, "Folders", ROLE_SYSTEM_LIST},
        {ControlId::fllb, "MP3 files", ROLE_SYSTEM_LIST},
        {ControlId::sdrlb, "Subfolders", ROLE_SYSTEM_LIST},
        {ControlId::allfldlb, "All files", ROLE_SYSTEM_LIST},
        {ControlId::drvcb, "Drive", ROLE_SYSTEM_COMBOBOX},
        {ControlId::m3tm, "Run log", ROLE_SYSTEM_TEXT},
        {ControlId::lstcb, "List One", ROLE_SYSTEM_PUSHBUTTON},
        {ControlId::lstall, "List All", ROLE_SYSTEM_PUSHBUTTON},
        {ControlId::genecb, "Generate Files", ROLE_SYSTEM_CHECKBUTTON},
        {ControlId::seldirl, "M:\\Music", ROLE_SYSTEM_STATICTEXT},
        {ControlId::cursdl, "M:\\Music", ROLE_SYSTEM_STATICTEXT},
        {ControlId::dfl, "2 Directories", ROLE_SYSTEM_STATICTEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(form::controlDescription(c.control).name));
        const Read read = readAccessible(window.control(c.control));
        EXPECT_TRUE(read.found) << std::hex << read.answer;
        EXPECT_EQ(read.name, c.name);
        // Under Wine only the run log keeps its own role, so every other control is expected to
        // answer ROLE_SYSTEM_CLIENT there.
        if (underWine() && c.control != ControlId::m3tm)
            EXPECT_EQ(read.role, ROLE_SYSTEM_CLIENT);
        else
            EXPECT_EQ(read.role, c.role);
    }
}

TEST(Win32WindowAccessibility, ListRowsReadTheModelsTextsAndTreeRowsTheirLevels) {
    ComApartment com;
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);

    // The tree shows the root, Music as the current folder, and Music's two subfolders; a
    // description gives each row's depth and whether it is open, current or closed.
    const Read drlb = readAccessible(window.control(ControlId::drlb), 4);
    EXPECT_EQ(drlb.rowNames, (std::vector<std::string>{"M:\\", "Music", "Jazz", "Rock"}));
    EXPECT_EQ(drlb.rowDescriptions, (std::vector<std::string>{"level 1, open folder", "level 2, current folder",
                                                              "level 3, closed folder", "level 3, closed folder"}));
    EXPECT_EQ(drlb.childCount, 4);
    // Ids 1 to 4 show the rows are plain child ids, not separate accessible objects.
    EXPECT_EQ(drlb.enumeratedIds, (std::vector<long>{1, 2, 3, 4}));
    EXPECT_EQ(readAccessible(window.control(ControlId::fllb), 1).rowNames, std::vector<std::string>{"01 Intro.mp3"});
    EXPECT_EQ(readAccessible(window.control(ControlId::fllb)).enumeratedIds, std::vector<long>{1});
    EXPECT_EQ(readAccessible(window.control(ControlId::sdrlb), 4).rowNames,
              (std::vector<std::string>{"[.]", "[..]", "[Jazz]", "[Rock]"}));

    // After a move the labels and the rows read the new folder.
    window.form().openTreeRow(3);
    window.pump();
    // Row 3 of the tree (counting from 0: M:\, Music, Jazz, Rock) is Rock, so the labels and rows
    // now show Rock with its one subfolder Live, and Jazz drops out.
    EXPECT_EQ(readAccessible(window.control(ControlId::cursdl)).name, "M:\\Music\\Rock");
    EXPECT_EQ(readAccessible(window.control(ControlId::dfl)).name, "1 Directories");
    EXPECT_EQ(readAccessible(window.control(ControlId::drlb), 4).rowNames,
              (std::vector<std::string>{"M:\\", "Music", "Rock", "Live"}));
}

TEST(Win32WindowAccessibility, ALabelSaysItsTextAsDrawnAndTheDriveBoxItsDrive) {
    ComApartment com;
    TempTree tree;
    buildWorkedExample(tree);
    // A folder name holding "&" and "&&", which a label draws as an underline mark and as a
    // literal ampersand.
    tree.folder("Music/R&B/Soul && Funk");
    WindowFixture window(tree);
    window.form().openFolder("M:\\Music\\R&B\\Soul && Funk");
    window.pump();

    // The label draws "&B" as an underlined B and "&&" as one "&": that is what is said, and
    // its "&" is no key.
    const Read cursdl = readAccessible(window.control(ControlId::cursdl));
    // Traced: "R&B" loses its "&" to the underline, and "Soul && Funk" becomes "Soul & Funk".
    EXPECT_EQ(cursdl.name, "M:\\Music\\RB\\Soul & Funk");
    EXPECT_EQ(cursdl.shortcut, "");

    // The expected value comes from the form's own drive list, so the test does not depend on how
    // a drive's text is written.
    const auto& drives = window.form().drvcb.items();
    const int chosen = window.form().drvcb.selectedIndex();
    ASSERT_GE(chosen, 0);
    const Read drvcb = readAccessible(window.control(ControlId::drvcb));
    EXPECT_EQ(drvcb.name, "Drive");
    EXPECT_EQ(drvcb.value, drives[static_cast<std::size_t>(chosen)].text);
    EXPECT_FALSE(drvcb.value.empty());
    // The drive box has one accessible child per item in its list.
    EXPECT_EQ(drvcb.childCount, static_cast<long>(drives.size()));
}

TEST(Win32WindowAccessibility, TheCheckBoxTellsItsTick) {
    ComApartment com;
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    // The check box starts unticked; controlClicked goes through the form, and pump lets the
    // window catch up before the state is read again.
    EXPECT_EQ(readAccessible(window.control(ControlId::genecb)).state & STATE_SYSTEM_CHECKED, 0);
    window.form().controlClicked(ControlId::genecb);
    window.pump();
    const Read ticked = readAccessible(window.control(ControlId::genecb));
    EXPECT_EQ(ticked.name, "Generate Files");
    EXPECT_EQ(ticked.state & STATE_SYSTEM_CHECKED, STATE_SYSTEM_CHECKED);
}

}  // namespace
}  // namespace dorvane::testing

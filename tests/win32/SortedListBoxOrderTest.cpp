#include "platform/Collation.h"
#include "playlist/EntryOrder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

// The listings' order on Windows is a sorted list box's: the same names put into a real one
// come out in the order sortEntries gives them.
namespace dorvane::testing {
namespace {

using Names = std::vector<std::string>;

// The names in the ANSI code page, leaving out those it cannot hold.
Names ansiNames(const std::vector<std::wstring>& wide) {
    Names names;
    for (const std::wstring& text : wide) {
        char bytes[64] = {};
        BOOL lost = FALSE;
        const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                               bytes, sizeof bytes, nullptr, &lost);
        if (length > 0 && !lost) names.emplace_back(bytes, static_cast<std::size_t>(length));
    }
    return names;
}

// No two differ only in letter case: a list box places such twins by the order they came in.
const std::vector<std::wstring> Words{
    L"Zoe",    L"\u00C7a",   L"\u00C9mile", L"\u00C4pfel", L"\u00D6lfass", L"Apfel", L"Olaf",   L"cable",
    L"eagle",  L"\u00C5sa",  L"\u00C4a",    L"\u00C4c",    L"\u00C9a",     L"\u00E4b", L"\u00E9b", L"co-op",
    L"coop",   L"it's",      L"its",        L"[Rock]",     L"[ Live]",     L"[!x]",   L"[1999]", L"01 Intro.mp3",
    L"1 Intro.mp3", L"_x",   L"~y",         L"Zzzzzzzzzz", L"a b",         L"ab",     L"a.mp3",  L"A-Z.mp3"};

TEST(SortedListBoxOrder, SortEntriesPutsNamesWhereASortedListBoxDoes) {
    const Names names = ansiNames(Words);
    ASSERT_GE(names.size(), 20u) << "code page " << GetACP();

    const HWND box = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100, nullptr,
                                     nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(box, nullptr);
    for (const std::string& name : names) SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    Names shown;
    for (int i = 0; i < static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0)); ++i) {
        char text[64] = {};
        SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        shown.emplace_back(text);
    }
    DestroyWindow(box);

    Names sorted = names;
    std::reverse(sorted.begin(), sorted.end());
    playlist::sortEntries(sorted, platform::userCollation().get());
    EXPECT_EQ(sorted, shown) << "user locale " << GetUserDefaultLCID() << ", code page " << GetACP();
}

// Other locales than the user's, against CompareString comparing the texts themselves.
TEST(SortedListBoxOrder, KeysOfOtherLocalesCompareAsCompareStringDoes) {
    const Names names = ansiNames(Words);
    for (const auto& [name, id] : {std::pair{"fr-FR", 0x040C}, std::pair{"de-DE", 0x0407}, std::pair{"sv-SE", 0x041D}}) {
        const auto collation = platform::collationForLocale(name);
        ASSERT_NE(collation, nullptr) << name;
        Names expected = names;
        const LCID locale = static_cast<LCID>(id);
        std::sort(expected.begin(), expected.end(), [locale](const std::string& a, const std::string& b) {
            const int result = CompareStringA(locale, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                                              static_cast<int>(b.size()));
            return result != CSTR_EQUAL ? result == CSTR_LESS_THAN : a < b;
        });
        Names sorted = names;
        playlist::sortEntries(sorted, collation.get());
        EXPECT_EQ(sorted, expected) << name;
    }
}

// Natural order, asked for, in French and Swedish: the system's SORT_DIGITSASNUMBERS.
TEST(SortedListBoxOrder, NaturalOrderSortsNumbersByTheirValue) {
    const Names expected{"Disc 1", "Disc 2", "Disc 10", "Track 9.mp3", "Track 10.mp3"};
    for (const char* name : {"fr-FR", "sv_SE.UTF-8"}) {
        const auto collation = platform::collationForLocale(name, true);
        ASSERT_NE(collation, nullptr) << name;
        Names sorted{"Track 10.mp3", "Disc 10", "Track 9.mp3", "Disc 2", "Disc 1"};
        playlist::sortEntries(sorted, collation.get());
        EXPECT_EQ(sorted, expected) << name;
        Names plain = sorted;
        playlist::sortEntries(plain, platform::collationForLocale(name).get());
        EXPECT_EQ(plain, (Names{"Disc 1", "Disc 10", "Disc 2", "Track 10.mp3", "Track 9.mp3"})) << name << " by default";
    }
}

}  // namespace
}  // namespace dorvane::testing

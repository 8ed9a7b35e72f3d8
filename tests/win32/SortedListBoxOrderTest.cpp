#include "platform/Collation.h"
#include "platform/WideText.h"
#include "playlist/EntryOrder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

// The listings' order on Windows is a sorted list box's: the same names put into a real one
// come out in the order sortEntries gives them, names outside the ANSI code page included.
namespace dorvane::testing {
namespace {

using Names = std::vector<std::string>;

Names utf8Names(const std::vector<std::wstring>& wide) {
    Names names;
    for (const std::wstring& text : wide) names.push_back(platform::utf8Text(text));
    return names;
}

// No two differ only in letter case: a list box places such twins by the order they came in.
const std::vector<std::wstring> Words{
    L"Zoe",    L"\u00C7a",   L"\u00C9mile", L"\u00C4pfel", L"\u00D6lfass", L"Apfel", L"Olaf",   L"cable",
    L"eagle",  L"\u00C5sa",  L"\u00C4a",    L"\u00C4c",    L"\u00C9a",     L"\u00E4b", L"\u00E9b", L"co-op",
    L"coop",   L"it's",      L"its",        L"[Rock]",     L"[ Live]",     L"[!x]",   L"[1999]", L"01 Intro.mp3",
    L"1 Intro.mp3", L"_x",   L"~y",         L"Zzzzzzzzzz", L"a b",         L"ab",     L"a.mp3",  L"A-Z.mp3",
    // Greek, Cyrillic and Japanese names, which no Western code page holds.
    L"\u03A9mega.mp3", L"\u0391lpha", L"\u0416\u0443\u043A", L"\u0410\u0431\u0432", L"\u65E5\u672C\u306E\u6B4C.mp3",
    L"\u3042\u3044", L"\u30AB\u30BF"};

TEST(SortedListBoxOrder, SortEntriesPutsNamesWhereASortedListBoxDoes) {
    const Names names = utf8Names(Words);

    const HWND box = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(box, nullptr);
    for (const std::wstring& word : Words) SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word.c_str()));
    Names shown;
    for (int i = 0; i < static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0)); ++i) {
        wchar_t text[64] = {};
        SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        shown.push_back(platform::utf8Text(text));
    }
    DestroyWindow(box);

    Names sorted = names;
    std::reverse(sorted.begin(), sorted.end());
    playlist::sortEntries(sorted, platform::userCollation().get());
    EXPECT_EQ(sorted, shown) << "user locale " << GetUserDefaultLCID() << ", code page " << GetACP();
}

// Other locales than the user's, against CompareStringEx comparing the texts themselves.
TEST(SortedListBoxOrder, KeysOfOtherLocalesCompareAsCompareStringDoes) {
    for (const char* name : {"fr-FR", "de-DE", "sv-SE", "ja-JP", "ru-RU"}) {
        const auto collation = platform::collationForLocale(name);
        ASSERT_NE(collation, nullptr) << name;
        const std::wstring locale = platform::wideText(name);
        std::vector<std::wstring> expected = Words;
        std::sort(expected.begin(), expected.end(), [&locale](const std::wstring& a, const std::wstring& b) {
            const int result = CompareStringEx(locale.c_str(), NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                               b.data(), static_cast<int>(b.size()), nullptr, nullptr, 0);
            return result != CSTR_EQUAL ? result == CSTR_LESS_THAN : a < b;
        });
        Names sorted = utf8Names(Words);
        playlist::sortEntries(sorted, collation.get());
        EXPECT_EQ(sorted, utf8Names(expected)) << name;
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

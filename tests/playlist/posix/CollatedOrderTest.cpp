/*
 * Checks sortEntries with a platform::Collation against ICU's own comparison of the same texts.
 * Each test gets a collation from collationForLocale or userCollation, sorts with it and compares
 * the result with a hand-written order, the IcuComparison oracle, or both. Further tests run the
 * ASCII rank table and per-character ranked keys through locales that allow them and locales that
 * must fall back to full keys. LocaleVariables sets and restores LC_ALL, LC_COLLATE and LANG with
 * setenv for the user-locale cases.
 */
#include "playlist/EntryOrder.h"

#include "tests/support/GeneratedNames.h"

#include <gtest/gtest.h>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The listings' order in the user's language, against ICU's own comparison of the same texts.
namespace dorvane::playlist {
namespace {

using Names = std::vector<std::string>;

// ICU's comparison of two texts at the strength that ignores case, the two dot entries first
// and texts it holds equal by their bytes: the order the listings must show, made without keys.
class IcuComparison {
public:
    explicit IcuComparison(const std::string& locale) {
        UErrorCode status = U_ZERO_ERROR;
        // ucol_close is the shared_ptr's deleter, so the comparator copies std::sort makes share
        // one collator, closed when the last copy goes.
        collator_.reset(ucol_open(locale.c_str(), &status), ucol_close);
        EXPECT_TRUE(U_SUCCESS(status)) << locale;
        // Secondary strength keeps accent differences but drops case ones, so "Émile" and "émile"
        // compare equal and fall to the byte tie-break.
        ucol_setStrength(collator_.get(), UCOL_SECONDARY);
    }

    bool operator()(const std::string& a, const std::string& b) const {
        const auto rank = [](const std::string& entry) { return entry == "[.]" ? 0 : entry == "[..]" ? 1 : 2; };
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        UErrorCode status = U_ZERO_ERROR;
        // Lengths are passed explicitly, so the texts need no terminator and every byte counts.
        const UCollationResult result = ucol_strcollUTF8(collator_.get(), a.data(), static_cast<int32_t>(a.size()),
                                                         b.data(), static_cast<int32_t>(b.size()), &status);
        if (result != UCOL_EQUAL) return result == UCOL_LESS;
        // Bytes decide ICU's ties, making this a total order for std::sort.
        return a < b;
    }

private:
    std::shared_ptr<UCollator> collator_;
};

struct LocaleCase {
    const char* name;
    const char* locale;  // as LANG would name it
    Names input;
    Names sorted;
};

// Words mixes plain and accented initials, CaseBlind pairs accented letters in both cases, and
// Folders adds the dot entries and punctuation.
const Names Words{"Zoe", "Ça", "Émile", "Äpfel", "Ölfass", "Apfel", "Olaf", "cable", "eagle", "Åsa"};
const Names CaseBlind{"éb", "Äc", "äb", "Éa", "Äa"};
const Names Folders{"[Zoe]", "[Émile]", "[..]", "[ Live]", "[.]", "[!x]", "[émile]", "[1999]"};

class CollatedOrder : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(CollatedOrder, SortsAsTheLanguageDoesIgnoringCase) {
    const LocaleCase& row = GetParam();
    // The collation may be empty, as the check below allows; it is passed on as it is.
    const std::shared_ptr<const platform::Collation> collation = platform::collationForLocale(row.locale);
    Names entries = row.input;
    sortEntries(entries, collation.get());
    EXPECT_EQ(entries, row.sorted);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [&](const std::string& a, const std::string& b) {
        return entryPrecedes(a, b, collation.get());
    }));
    if (collation) {
        Names byIcu = row.input;
        // ICU is consulted only when a collation came back; the first five characters turn
        // "fr_FR.UTF-8" into the ICU id "fr_FR".
        std::sort(byIcu.begin(), byIcu.end(), IcuComparison(std::string(row.locale).substr(0, 5)));
        EXPECT_EQ(entries, byIcu) << "ICU compares these texts in another order";
    }
}

// Worked: Swedish puts Å, Ä and Ö after Z, so "Åsa", "Äpfel" and "Ölfass" end its list, while
// French and German keep them beside A and O. In the C rows the ASCII names come first, since in
// UTF-8 every accented letter starts with a byte above 0x7F.
INSTANTIATE_TEST_SUITE_P(
    Locales, CollatedOrder,
    ::testing::Values(
        LocaleCase{"FrenchWords", "fr_FR.UTF-8", Words,
                   {"Apfel", "Äpfel", "Åsa", "Ça", "cable", "eagle", "Émile", "Olaf", "Ölfass", "Zoe"}},
        LocaleCase{"GermanWords", "de_DE.UTF-8", Words,
                   {"Apfel", "Äpfel", "Åsa", "Ça", "cable", "eagle", "Émile", "Olaf", "Ölfass", "Zoe"}},
        LocaleCase{"SwedishWordsWithItsLettersAfterZ", "sv_SE.UTF-8", Words,
                   {"Apfel", "Ça", "cable", "eagle", "Émile", "Olaf", "Zoe", "Åsa", "Äpfel", "Ölfass"}},
        LocaleCase{"CWordsByBytes", "C", Words,
                   {"Apfel", "cable", "eagle", "Olaf", "Zoe", "Äpfel", "Åsa", "Ça", "Émile", "Ölfass"}},
        LocaleCase{"FrenchIgnoresCaseOfAccentedLetters", "fr_FR.UTF-8", CaseBlind, {"Äa", "äb", "Äc", "Éa", "éb"}},
        LocaleCase{"GermanIgnoresCaseOfAccentedLetters", "de_DE", CaseBlind, {"Äa", "äb", "Äc", "Éa", "éb"}},
        LocaleCase{"SwedishIgnoresCaseOfItsOwnLetters", "sv_SE.UTF-8", CaseBlind, {"Éa", "éb", "Äa", "äb", "Äc"}},
        LocaleCase{"CFoldsOnlyAscii", "POSIX", CaseBlind, {"Äa", "Äc", "Éa", "äb", "éb"}},
        LocaleCase{"FrenchFoldersAfterTheDotEntries", "fr_FR.UTF-8", Folders,
                   {"[.]", "[..]", "[ Live]", "[!x]", "[1999]", "[Émile]", "[émile]", "[Zoe]"}},
        LocaleCase{"SwedishFoldersAfterTheDotEntries", "sv_SE.UTF-8", Folders,
                   {"[.]", "[..]", "[ Live]", "[!x]", "[1999]", "[Émile]", "[émile]", "[Zoe]"}}),
    [](const ::testing::TestParamInfo<LocaleCase>& row) { return std::string(row.param.name); });

// Natural order, asked for: numbers in names by their value, the language's letters as before.
struct NaturalCase {
    const char* name;
    const char* locale;
    bool natural;
    Names sorted;  // written by hand
};

const Names Numbered{"Track 10.mp3", "track 9.mp3", "Disc 10", "Disc 1", "Disc 2", "\xC3\x89lan 2", "Elan 10",
                     "\xC3\x96l 20", "\xC3\x96l 3", "Zoo 1", "Track 09b.mp3"};

class NaturalOrder : public ::testing::TestWithParam<NaturalCase> {};

TEST_P(NaturalOrder, SortsNumbersByTheirValueWhenAskedFor) {
    const NaturalCase& row = GetParam();
    // The second argument asks for natural order, and the C locale honours it too, as its row
    // shows.
    const auto collation = platform::collationForLocale(row.locale, row.natural);
    Names entries = Numbered;
    sortEntries(entries, collation.get());
    EXPECT_EQ(entries, row.sorted);
}

// Worked: natural order puts "Disc 2" before "Disc 10" by value, and "track 9.mp3" before "Track
// 09b.mp3" before "Track 10.mp3". Without it digits compare one by one, so "Disc 10" precedes
// "Disc 2" and "Track 10.mp3" precedes "track 9.mp3".
INSTANTIATE_TEST_SUITE_P(
    Locales, NaturalOrder,
    ::testing::Values(
        NaturalCase{"French", "fr_FR.UTF-8", true,
                    {"Disc 1", "Disc 2", "Disc 10", "\xC3\x89lan 2", "Elan 10", "\xC3\x96l 3", "\xC3\x96l 20",
                     "track 9.mp3", "Track 09b.mp3", "Track 10.mp3", "Zoo 1"}},
        NaturalCase{"Swedish", "sv_SE.UTF-8", true,
                    {"Disc 1", "Disc 2", "Disc 10", "\xC3\x89lan 2", "Elan 10", "track 9.mp3", "Track 09b.mp3",
                     "Track 10.mp3", "Zoo 1", "\xC3\x96l 3", "\xC3\x96l 20"}},
        NaturalCase{"TheCLocaleTakesTheLanguageNeutralOrder", "C", true,
                    {"Disc 1", "Disc 2", "Disc 10", "\xC3\x89lan 2", "Elan 10", "\xC3\x96l 3", "\xC3\x96l 20",
                     "track 9.mp3", "Track 09b.mp3", "Track 10.mp3", "Zoo 1"}},
        NaturalCase{"FrenchWithoutItDigitByDigit", "fr_FR.UTF-8", false,
                    {"Disc 1", "Disc 10", "Disc 2", "Elan 10", "\xC3\x89lan 2", "\xC3\x96l 20", "\xC3\x96l 3",
                     "Track 09b.mp3", "Track 10.mp3", "track 9.mp3", "Zoo 1"}}),
    [](const ::testing::TestParamInfo<NaturalCase>& row) { return std::string(row.param.name); });

TEST(CollatedOrderOfManyEntries, AgreesWithIcuComparingThemPairwise) {
    static const std::vector<std::string> Pieces{"a", "A", "à", "À", "e", "é", "É", "ê", "z", "Z", "ö", "Ö",
                                                 "ß", "ss", " ", "-", ".", "0", "[", "]", "\xFF"};
    for (const char* locale : {"fr_FR", "de_DE", "sv_SE"}) {
        const auto collation = platform::collationForLocale(locale);
        ASSERT_NE(collation, nullptr);
        // Each locale sorts the same 2000 names, built from the pieces with seed 7.
        Names entries = testing::generatedNames({Pieces, 12}, 7, 2000);
        Names expected = entries;
        // stable_sort leaves duplicates in place; they are equal byte for byte, so the comparison
        // with sortEntries is unaffected.
        std::stable_sort(expected.begin(), expected.end(), IcuComparison(locale));
        sortEntries(entries, collation.get());
        EXPECT_EQ(entries, expected) << locale;
    }
}

// The entries sorted with the collation are in the order ICU's own comparison gives.
void expectIcusOrder(Names entries, const char* locale, const platform::Collation& collation) {
    Names expected = entries;
    std::stable_sort(expected.begin(), expected.end(), IcuComparison(locale));
    // entries is taken by value, so each caller's names are sorted in a copy.
    sortEntries(entries, &collation);
    EXPECT_EQ(entries, expected) << locale;
}

// Names of printable ASCII alone, sorted by ranks where the locale allows it: the same order as
// ICU's, also in locales where two ASCII letters sort as one (Czech "ch", Danish "aa",
// Hungarian "cs"), which must not take ranks.
TEST(CollatedOrderOfAsciiNames, AgreesWithIcuWithAndWithoutRanks) {
    static const std::vector<std::string> Pieces{"a", "A", "aa", "c", "ch", "CH", "cs", "h", "s", "z", "Z",
                                                 " ", "-", "'", ".", "_", "~", "0", "1", "[", "]", "@", "`", "{"};
    const std::vector<std::pair<const char*, bool>> Locales{{"fr_FR", true},  {"de_DE", true},  {"sv_SE", true},
                                                            {"en_US", true},  {"cs_CZ", false}, {"da_DK", false},
                                                            {"hu_HU", false}, {"es_ES", true},  {"ja_JP", true}};
    for (const auto& [locale, ranked] : Locales) {
        const auto collation = platform::collationForLocale(locale);
        // ASSERT stops here on a null collation, since the next line dereferences it.
        ASSERT_NE(collation, nullptr);
        // A rank table exists exactly for the locales marked true, and ICU's order is checked
        // either way.
        EXPECT_EQ(collation->asciiRanks() != nullptr, ranked) << locale;
        expectIcusOrder(testing::generatedNames({Pieces, 10, true}, 11, 3000), locale, *collation);
    }
}

// Names of printable ASCII and accented Latin letters, which take a rank per character where
// the locale weighs each as one letter and one accent at most: ICU's order still, also in a
// locale that reads accents from the end (Canadian French) or sorts "aa" as one letter.
TEST(CollatedOrderOfAccentedNames, AgreesWithIcuWithAndWithoutARankPerCharacter) {
    static const std::vector<std::string> Pieces{"a", "A", "à", "À", "â", "e", "é", "É", "è", "ê", "ë", "Ë",
                                                 "o", "ö", "Ö", "ô", "u", "ü", "å", "ä", "Ä", "c", "ç", "n",
                                                 "ñ", "y", "ÿ", "z", "Z", " ", "-", "0", "[", "]", ".", "aa"};
    const std::vector<std::pair<const char*, bool>> Locales{{"fr_FR", true},  {"de_DE", true}, {"sv_SE", true},
                                                            {"en_US", true},  {"es_ES", true}, {"fr_CA", false},
                                                            {"da_DK", false}, {"cs_CZ", false}};
    for (const auto& [locale, ranked] : Locales) {
        const auto collation = platform::collationForLocale(locale);
        ASSERT_NE(collation, nullptr);
        std::string key;
        // appendRankedKey reports whether it could build a per-character key for the sample name;
        // it may do so only in the locales marked true.
        EXPECT_EQ(collation->appendRankedKey("\xC3\x89t\xC3\xA9", key), ranked) << locale << ": \xC3\x89t\xC3\xA9";
        expectIcusOrder(testing::generatedNames({Pieces, 10, true}, 13, 3000), locale, *collation);
    }
}

TEST(CollatedOrderOfAccentedNames, ALetterThatWeighsAsTwoOrABrokenNameTakesTheFullKeys) {
    const auto collation = platform::collationForLocale("de_DE");
    ASSERT_NE(collation, nullptr);
    // The split literal "\x9F" "e" keeps 'e' from being read as another hex digit of the escape.
    // Every name here must be refused a ranked key.
    for (const char* name : {"Stra\xC3\x9F" "e", "\xC3\xA6on", "caf\xE9", "\xC3", "na\xC3\xAF\xCC\x88ve", "\xE2\x82\xAC"}) {
        std::string key = "kept";
        EXPECT_FALSE(collation->appendRankedKey(name, key)) << name;
        // A refused key leaves the output untouched, so "kept" is all that remains.
        EXPECT_EQ(key, "kept") << name;
    }
    // Mixed with close plain spellings, these names still sort as ICU orders them, through the
    // full keys.
    expectIcusOrder({"Stra\xC3\x9F" "e", "Strasse", "Strasze", "\xC3\x89t\xC3\xA9", "ete", "Straf"}, "de_DE", *collation);
}

// Sets the variables for one case and puts back what they were.
class LocaleVariables {
public:
    LocaleVariables(std::optional<std::string> all, std::optional<std::string> collate,
                    std::optional<std::string> lang) {
        set("LC_ALL", all);
        set("LC_COLLATE", collate);
        set("LANG", lang);
    }
    ~LocaleVariables() {
        // Restores each variable saved, unsetting those that were absent before.
        for (const auto& [name, value] : saved_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // Copying is deleted so that the environment is put back only once.
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    void set(const char* name, const std::optional<std::string>& value) {
        // setenv below can invalidate getenv's pointer, so the old value is copied into a string
        // first.
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct VariablesCase {
    const char* name;
    std::optional<std::string> all, collate, lang;
    Names sorted;  // of Ölfass, Zoe, Émile, Olaf
};

// Swedish puts Ö after Z and German beside O; byte order puts both accented names after the ASCII
// ones.
const Names SwedishOrder{"Émile", "Olaf", "Zoe", "Ölfass"};
const Names GermanOrder{"Émile", "Olaf", "Ölfass", "Zoe"};
const Names ByteOrder{"Olaf", "Zoe", "Émile", "Ölfass"};

class UserLocale : public ::testing::TestWithParam<VariablesCase> {};

TEST_P(UserLocale, ComesFromTheFirstVariableSet) {
    const VariablesCase& row = GetParam();
    LocaleVariables variables(row.all, row.collate, row.lang);
    const auto collation = platform::userCollation();
    Names entries{"Ölfass", "Zoe", "Émile", "Olaf"};
    sortEntries(entries, collation.get());
    EXPECT_EQ(entries, row.sorted);
}

// Worked precedence: an empty LC_ALL is passed over, so LC_COLLATE's de_DE decides. C.UTF-8 and
// POSIX give byte order like C, and so does having nothing set.
INSTANTIATE_TEST_SUITE_P(
    Variables, UserLocale,
    ::testing::Values(VariablesCase{"LangAlone", std::nullopt, std::nullopt, "de_DE.UTF-8", GermanOrder},
                      VariablesCase{"CollateOverLang", std::nullopt, "sv_SE.UTF-8", "de_DE.UTF-8", SwedishOrder},
                      VariablesCase{"AllOverBoth", "de_DE.UTF-8", "sv_SE.UTF-8", "C", GermanOrder},
                      VariablesCase{"EmptyAllPassedOver", "", "de_DE.UTF-8", "C", GermanOrder},
                      VariablesCase{"CronsC", std::nullopt, std::nullopt, "C", ByteOrder},
                      VariablesCase{"CUtf8", "C.UTF-8", std::nullopt, "de_DE.UTF-8", ByteOrder},
                      VariablesCase{"Posix", std::nullopt, "POSIX", "sv_SE.UTF-8", ByteOrder},
                      VariablesCase{"NoneSet", std::nullopt, std::nullopt, std::nullopt, ByteOrder}),
    [](const ::testing::TestParamInfo<VariablesCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dorvane::playlist

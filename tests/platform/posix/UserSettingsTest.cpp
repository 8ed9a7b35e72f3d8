/*
 * Tests reading user settings from environment variables. Each parameterized case sets at most one
 * variable in a cleared environment. It then expects either the parsed UserSettings or an
 * EConfigurationError whose message begins with the variable and the refused value. Two more tests
 * set several variables, including LC_ALL, and compare sort keys from the collation they give.
 * They check that the locale's order is followed and that DORVANE_COLLATION wins over the C
 * locale. EnvironmentCleared keeps every such change local to one test.
 */
#include "platform/Errors.h"
#include "platform/Collation.h"
#include "platform/UserSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dorvane::platform {
namespace {

struct SettingsCase {
    const char* name;
    const char* variable;
    // nullopt leaves the variable unset to check the defaults; an empty string sets it to empty,
    // which the rows treat as its own case.
    std::optional<std::string> value;
    // A row with no expected settings must carry a value, because the refusal branch dereferences
    // it.
    std::optional<UserSettings> expected;  // none: the value is refused, naming the variable
};

// Every variable any test here sets must be listed, or its value would leak into the tests that
// follow.
constexpr const char* Variables[] = {"DORVANE_EXTM3U",        "DORVANE_FLAT_GROUPS", "DORVANE_MASK",
                                     "DORVANE_NATURAL_ORDER", "DORVANE_COLLATION",   "DORVANE_SEPARATOR",
                                     "LC_ALL"};

// Each case starts with none of the variables set and leaves them as it found them.
class EnvironmentCleared {
public:
    EnvironmentCleared() {
        for (const char* name : Variables) {
            // The value is copied into a std::string before unsetenv, since getenv's pointer may
            // not survive later environment changes.
            if (const char* old = std::getenv(name)) saved_.emplace_back(name, old);
            unsetenv(name);
        }
    }
    ~EnvironmentCleared() {
        // Unsetting everything first keeps variables that were absent before absent, and only the
        // saved ones are written back with overwrite.
        for (const char* name : Variables) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name, value.c_str(), 1);
    }
    // A copy would run the restoring destructor twice.
    EnvironmentCleared(const EnvironmentCleared&) = delete;
    EnvironmentCleared& operator=(const EnvironmentCleared&) = delete;

private:
    // The names point into Variables, whose string literals outlive every object.
    std::vector<std::pair<const char*, std::string>> saved_;
};

class UserSettingsFromEnvironment : public ::testing::TestWithParam<SettingsCase> {
    // As a member it is built before each test body and destroyed after it, so each case starts
    // cleared whatever order the cases run in.
    EnvironmentCleared environment_;
};

TEST_P(UserSettingsFromEnvironment, ReadsEachVariableStrictly) {
    const SettingsCase& row = GetParam();
    if (row.value) setenv(row.variable, row.value->c_str(), 1);
    if (!row.expected) {
        try {
            userSettingsFromEnvironment();
            // Reached only when no exception came; ADD_FAILURE does not stop the test, so the
            // return below still runs.
            ADD_FAILURE() << "no error for " << *row.value;
        } catch (const EConfigurationError& error) {
            // rfind with position 0 can match only at the start, so this checks a prefix, e.g.
            // DORVANE_MASK: cannot read "mp3" followed by anything.
            EXPECT_EQ(error.message().rfind(std::string(row.variable) + ": cannot read \"" + *row.value + "\"", 0), 0u)
                << error.message();
        }
        return;
    }
    const UserSettings settings = userSettingsFromEnvironment();
    // Fields are compared one by one, so a failure names the field that differs.
    EXPECT_EQ(settings.extendedHeader, row.expected->extendedHeader);
    EXPECT_EQ(settings.flatGroups, row.expected->flatGroups);
    EXPECT_EQ(settings.mask, row.expected->mask);
    EXPECT_EQ(settings.naturalOrder, row.expected->naturalOrder);
    EXPECT_EQ(settings.collation, row.expected->collation);
    EXPECT_EQ(settings.groupSeparator, row.expected->groupSeparator);
}

// Rows build UserSettings with designated initializers, so every field not named must keep its
// default; e.g. "HeaderOff" expects "0" to read the same as unset.
INSTANTIATE_TEST_SUITE_P(
    Variables, UserSettingsFromEnvironment,
    ::testing::Values(
        SettingsCase{"NothingSet", "DORVANE_EXTM3U", std::nullopt, UserSettings{}},
        SettingsCase{"HeaderOn", "DORVANE_EXTM3U", "1", UserSettings{.extendedHeader = true}},
        SettingsCase{"HeaderOff", "DORVANE_EXTM3U", "0", UserSettings{}},
        SettingsCase{"HeaderEmpty", "DORVANE_EXTM3U", "", UserSettings{}},
        SettingsCase{"HeaderYesRefused", "DORVANE_EXTM3U", "yes", std::nullopt},
        SettingsCase{"FlatOn", "DORVANE_FLAT_GROUPS", "1", UserSettings{.flatGroups = true}},
        SettingsCase{"FlatTwoRefused", "DORVANE_FLAT_GROUPS", "2", std::nullopt},
        SettingsCase{"MaskOfSeveralPatterns", "DORVANE_MASK", "*.flac;*.ogg", UserSettings{.mask = "*.flac;*.ogg"}},
        SettingsCase{"MaskWithAnEmptyPatternRefused", "DORVANE_MASK", "*.flac;;*.ogg", std::nullopt},
        SettingsCase{"MaskReachingIntoAFolderRefused", "DORVANE_MASK", "Live/*.mp3", std::nullopt},
        SettingsCase{"MaskWithASpaceForTheSeparatorRefused", "DORVANE_MASK", "*.mp3 *.flac", std::nullopt},
        SettingsCase{"MaskWithASpaceAfterTheSeparatorRefused", "DORVANE_MASK", "*.mp3; *.flac", std::nullopt},
        SettingsCase{"MaskWithATrailingSpaceRefused", "DORVANE_MASK", "*.mp3 ", std::nullopt},
        SettingsCase{"MaskWithACommaForTheSeparatorRefused", "DORVANE_MASK", "*.mp3,*.flac", std::nullopt},
        SettingsCase{"MaskOfABareExtensionRefused", "DORVANE_MASK", "mp3", std::nullopt},
        SettingsCase{"MaskWithASpaceInsideANameKept", "DORVANE_MASK", "Side A*.mp3;*.ogg",
                     UserSettings{.mask = "Side A*.mp3;*.ogg"}},
        SettingsCase{"MaskOfEveryName", "DORVANE_MASK", "*", UserSettings{.mask = "*"}},
        SettingsCase{"NaturalOrderOn", "DORVANE_NATURAL_ORDER", "1", UserSettings{.naturalOrder = true}},
        SettingsCase{"NaturalOrderYesRefused", "DORVANE_NATURAL_ORDER", "yes", std::nullopt},
        SettingsCase{"CollationPinned", "DORVANE_COLLATION", "sv_SE.UTF-8", UserSettings{.collation = "sv_SE.UTF-8"}},
        SettingsCase{"CollationOfTheCLocale", "DORVANE_COLLATION", "C", UserSettings{.collation = "C"}},
        SettingsCase{"CollationOfNoLanguageRefused", "DORVANE_COLLATION", "xx_YY.UTF-8", std::nullopt},
        SettingsCase{"SeparatorSlash", "DORVANE_SEPARATOR", "/", UserSettings{.groupSeparator = '/'}},
        SettingsCase{"SeparatorBackslash", "DORVANE_SEPARATOR", "\\", UserSettings{.groupSeparator = '\\'}},
        SettingsCase{"SeparatorEmptyIsTheSystemsOwn", "DORVANE_SEPARATOR", "", UserSettings{}},
        SettingsCase{"SeparatorPipeRefused", "DORVANE_SEPARATOR", "|", std::nullopt},
        SettingsCase{"SeparatorTwoSlashesRefused", "DORVANE_SEPARATOR", "//", std::nullopt},
        SettingsCase{"SeparatorTwoBackslashesRefused", "DORVANE_SEPARATOR", "\\\\", std::nullopt},
        SettingsCase{"SeparatorNamedRefused", "DORVANE_SEPARATOR", "backslash", std::nullopt}),
    [](const ::testing::TestParamInfo<SettingsCase>& row) { return std::string(row.param.name); });

// Both programs start with these two reads (form::thisMachine): the settings and the locale's order.
TEST(SessionChoices, CarryTheSettingsAndTheLocalesOrder) {
    const EnvironmentCleared environment;
    setenv("DORVANE_EXTM3U", "1", 1);
    setenv("DORVANE_MASK", "*.ogg", 1);
    setenv("DORVANE_SEPARATOR", "\\", 1);
    // LC_ALL overrides the other locale variables, and the test expects userCollation to follow
    // it.
    setenv("LC_ALL", "sv_SE.UTF-8", 1);
    const UserSettings settings = userSettingsFromEnvironment();
    EXPECT_TRUE(settings.extendedHeader);
    EXPECT_FALSE(settings.flatGroups);
    EXPECT_EQ(settings.mask, "*.ogg");
    EXPECT_EQ(settings.groupSeparator, '\\');
    const auto collation = userCollation();
    // ASSERT ends the test before a null collation could be dereferenced below.
    ASSERT_NE(collation, nullptr);
    std::string zoe;
    std::string olfass;
    // appendSortKey appends, so each key string starts empty; the keys are then compared as plain
    // byte strings.
    collation->appendSortKey("Zoe", zoe);
    collation->appendSortKey("\xC3\x96lfass", olfass);
    EXPECT_LT(zoe, olfass) << "Swedish puts \xC3\x96 after Z";
}

// cron and systemd run in the C locale; a pinned collation keeps the desktop's order there.
TEST(SessionChoices, APinnedCollationWinsOverTheLocale) {
    const EnvironmentCleared environment;
    // With LC_ALL at C, only DORVANE_COLLATION can give a locale's order, and collationOf takes it
    // from the settings that were read.
    setenv("LC_ALL", "C", 1);
    setenv("DORVANE_COLLATION", "sv_SE.UTF-8", 1);
    const auto collation = collationOf(userSettingsFromEnvironment());
    ASSERT_NE(collation, nullptr) << "the C locale alone would sort by bytes";
    std::string zoe;
    std::string olfass;
    collation->appendSortKey("Zoe", zoe);
    collation->appendSortKey("\xC3\x96lfass", olfass);
    EXPECT_LT(zoe, olfass);
}

}  // namespace
}  // namespace dorvane::platform

#include "platform/Collation.h"

#include "platform/Errors.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <vector>

namespace dorvane::platform {
namespace {

// "fr_FR.UTF-8@euro" names ICU's "fr_FR"; the code set and modifier mean nothing to it.
std::string icuLocaleOf(std::string_view locale) {
    return std::string(locale.substr(0, locale.find_first_of(".@")));
}

bool isByteOrderLocale(std::string_view locale) {
    const std::string name = icuLocaleOf(locale);
    return name.empty() || name == "C" || name == "POSIX";
}

// Names are taken as UTF-8, the file names of every locale Debian sets up; a byte that is not
// UTF-8 counts as U+FFFD, and names equal then are ordered by their bytes after the key.
class IcuCollation final : public Collation {
public:
    explicit IcuCollation(const std::string& locale) {
        UErrorCode status = U_ZERO_ERROR;
        collator_ = ucol_open(locale.c_str(), &status);
        if (U_FAILURE(status))
            throw EConfigurationError("cannot open the collation of the locale \"" + locale + "\"");
        // Secondary strength: accents count, letter case does not.
        ucol_setStrength(collator_, UCOL_SECONDARY);
    }
    ~IcuCollation() override { ucol_close(collator_); }
    IcuCollation(const IcuCollation&) = delete;
    IcuCollation& operator=(const IcuCollation&) = delete;

    void appendSortKey(std::string_view text, std::string& out) const override {
        thread_local std::vector<UChar> units;
        if (units.size() < text.size() + 1) units.resize(text.size() + 1);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        // UTF-8 never takes more UTF-16 units than it has bytes, so the buffer is large enough.
        u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                             static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
        if (U_FAILURE(status)) length = 0;

        const std::size_t start = out.size();
        std::size_t room = 2 * text.size() + 16;
        for (;;) {
            out.resize(start + room);
            auto* key = reinterpret_cast<uint8_t*>(out.data() + start);
            const int32_t needed = ucol_getSortKey(collator_, units.data(), length, key, static_cast<int32_t>(room));
            if (static_cast<std::size_t>(needed) <= room) {
                // The key ends in a zero byte, which adds nothing to the comparison.
                out.resize(start + static_cast<std::size_t>(needed > 0 ? needed - 1 : 0));
                return;
            }
            room = static_cast<std::size_t>(needed);
        }
    }

private:
    UCollator* collator_ = nullptr;
};

const char* firstSet(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = std::getenv(name); value != nullptr && *value != 0) return value;
    return "";
}

}  // namespace

std::shared_ptr<const Collation> collationForLocale(std::string_view locale) {
    if (isByteOrderLocale(locale)) return nullptr;
    return std::make_shared<IcuCollation>(icuLocaleOf(locale));
}

std::shared_ptr<const Collation> userCollation() {
    return collationForLocale(firstSet({"LC_ALL", "LC_COLLATE", "LANG"}));
}

}  // namespace dorvane::platform

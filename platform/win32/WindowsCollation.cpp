#include "platform/Collation.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace dorvane::platform {
namespace {

// A sorted list box compares its strings with CompareString(user locale, NORM_IGNORECASE);
// LCMapString's sort keys with the same flags compare as it does. Natural order adds the
// system's own SORT_DIGITSASNUMBERS.
class WindowsCollation final : public Collation {
public:
    WindowsCollation(LCID locale, bool naturalOrder)
        : locale_(locale), flags_(LCMAP_SORTKEY | NORM_IGNORECASE | (naturalOrder ? SORT_DIGITSASNUMBERS : 0)) {}

    void appendSortKey(std::string_view text, std::string& out) const override {
        if (text.empty()) return;
        const int length = static_cast<int>(text.size());
        const int needed = LCMapStringA(locale_, flags_, text.data(), length, nullptr, 0);
        if (needed <= 0) {
            out.append(text);
            return;
        }
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(needed));
        const int written =
            LCMapStringA(locale_, flags_, text.data(), length, out.data() + start, needed);
        // The key ends in a zero byte, which adds nothing to the comparison.
        out.resize(start + static_cast<std::size_t>(written > 0 ? written - 1 : 0));
    }

private:
    LCID locale_;
    DWORD flags_;
};

bool isByteOrderLocale(std::string_view locale) { return locale.empty() || locale == "C" || locale == "POSIX"; }

// "fr-FR"; a POSIX name ("fr_FR.UTF-8") names the same.
LCID localeIdOf(std::string_view locale) {
    std::wstring wide(locale.begin(), locale.begin() + static_cast<std::ptrdiff_t>(std::min(locale.size(), locale.find_first_of(".@"))));
    for (wchar_t& c : wide)
        if (c == L'_') c = L'-';
    return LocaleNameToLCID(wide.c_str(), 0);
}

}  // namespace

std::shared_ptr<const Collation> collationForLocale(std::string_view locale, bool naturalOrder) {
    if (isByteOrderLocale(locale))
        return naturalOrder ? std::make_shared<WindowsCollation>(LOCALE_INVARIANT, true) : nullptr;
    const LCID id = localeIdOf(locale);
    if (id == 0) return nullptr;
    return std::make_shared<WindowsCollation>(id, naturalOrder);
}

std::shared_ptr<const Collation> userCollation(bool naturalOrder) {
    return std::make_shared<WindowsCollation>(LOCALE_USER_DEFAULT, naturalOrder);
}

bool hasCollation(std::string_view locale) { return isByteOrderLocale(locale) || localeIdOf(locale) != 0; }

}  // namespace dorvane::platform

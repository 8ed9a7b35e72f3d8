#include "platform/Collation.h"

#include "platform/WideText.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace dorvane::platform {
namespace {

// A sorted list box compares its strings with CompareString(user locale, NORM_IGNORECASE);
// LCMapStringEx's sort keys of the UTF-16 names with the same flags compare as it does.
// Natural order adds the system's own SORT_DIGITSASNUMBERS.
class WindowsCollation final : public Collation {
public:
    WindowsCollation(std::optional<std::wstring> locale, bool naturalOrder)
        : locale_(std::move(locale)),
          flags_(LCMAP_SORTKEY | NORM_IGNORECASE | (naturalOrder ? SORT_DIGITSASNUMBERS : 0)) {}

    void appendSortKey(std::string_view text, std::string& out) const override {
        if (text.empty()) return;
        const std::wstring wide = wideText(text);
        const int length = static_cast<int>(wide.size());
        const wchar_t* locale = locale_ ? locale_->c_str() : LOCALE_NAME_USER_DEFAULT;
        // A sort key is bytes, whatever the function's name says.
        const int needed = LCMapStringEx(locale, flags_, wide.data(), length, nullptr, 0,
                                         nullptr, nullptr, 0);
        if (needed <= 0) {
            out.append(text);
            return;
        }
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(needed));
        const int written = LCMapStringEx(locale, flags_, wide.data(), length,
                                          reinterpret_cast<LPWSTR>(out.data() + start), needed, nullptr, nullptr, 0);
        // The key ends in a zero byte, which adds nothing to the comparison.
        out.resize(start + static_cast<std::size_t>(written > 0 ? written - 1 : 0));
    }

private:
    std::optional<std::wstring> locale_;  // none for the user's own; empty for the invariant one
    DWORD flags_;
};

bool isByteOrderLocale(std::string_view locale) { return locale.empty() || locale == "C" || locale == "POSIX"; }

// "fr-FR"; a POSIX name ("fr_FR.UTF-8") names the same. Empty when the system knows none.
std::wstring localeNameOf(std::string_view locale) {
    std::wstring wide(locale.begin(), locale.begin() + static_cast<std::ptrdiff_t>(std::min(locale.size(), locale.find_first_of(".@"))));
    std::replace(wide.begin(), wide.end(), L'_', L'-');
    return LocaleNameToLCID(wide.c_str(), 0) == 0 ? std::wstring() : wide;
}

}  // namespace

std::shared_ptr<const Collation> collationForLocale(std::string_view locale, bool naturalOrder) {
    if (isByteOrderLocale(locale))
        return naturalOrder ? std::make_shared<WindowsCollation>(std::wstring(LOCALE_NAME_INVARIANT), true) : nullptr;
    std::wstring name = localeNameOf(locale);
    if (name.empty()) return nullptr;
    return std::make_shared<WindowsCollation>(std::move(name), naturalOrder);
}

std::shared_ptr<const Collation> userCollation(bool naturalOrder) {
    return std::make_shared<WindowsCollation>(std::nullopt, naturalOrder);
}

bool hasCollation(std::string_view locale) { return isByteOrderLocale(locale) || !localeNameOf(locale).empty(); }

}  // namespace dorvane::platform

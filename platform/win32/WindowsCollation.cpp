#include "platform/Collation.h"

#include "platform/WideText.h"

#include <windows.h>

#include <string>
#include <utility>

namespace dorvane::platform {
namespace {

// A sorted list box compares its strings with CompareString(user locale, NORM_IGNORECASE);
// LCMapStringEx's sort keys of the UTF-16 names with the same flags compare as it does.
class WindowsCollation final : public Collation {
public:
    explicit WindowsCollation(std::wstring locale) : locale_(std::move(locale)) {}

    void appendSortKey(std::string_view text, std::string& out) const override {
        if (text.empty()) return;
        const std::wstring wide = wideText(text);
        const int length = static_cast<int>(wide.size());
        const wchar_t* locale = locale_.empty() ? LOCALE_NAME_USER_DEFAULT : locale_.c_str();
        // A sort key is bytes, whatever the function's name says.
        const int needed = LCMapStringEx(locale, LCMAP_SORTKEY | NORM_IGNORECASE, wide.data(), length, nullptr, 0,
                                         nullptr, nullptr, 0);
        if (needed <= 0) {
            out.append(text);
            return;
        }
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(needed));
        const int written = LCMapStringEx(locale, LCMAP_SORTKEY | NORM_IGNORECASE, wide.data(), length,
                                          reinterpret_cast<LPWSTR>(out.data() + start), needed, nullptr, nullptr, 0);
        // The key ends in a zero byte, which adds nothing to the comparison.
        out.resize(start + static_cast<std::size_t>(written > 0 ? written - 1 : 0));
    }

private:
    std::wstring locale_;  // empty for the user's own
};

}  // namespace

std::shared_ptr<const Collation> collationForLocale(std::string_view locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX") return nullptr;
    std::wstring wide(locale.begin(), locale.end());
    if (LocaleNameToLCID(wide.c_str(), 0) == 0) return nullptr;
    return std::make_shared<WindowsCollation>(std::move(wide));
}

std::shared_ptr<const Collation> userCollation() { return std::make_shared<WindowsCollation>(std::wstring()); }

}  // namespace dorvane::platform

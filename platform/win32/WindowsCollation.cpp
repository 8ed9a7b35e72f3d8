#include "platform/Collation.h"

#include <windows.h>

#include <string>

namespace dorvane::platform {
namespace {

// A sorted list box compares its strings with CompareString(user locale, NORM_IGNORECASE);
// LCMapString's sort keys with the same flags compare as it does.
class WindowsCollation final : public Collation {
public:
    explicit WindowsCollation(LCID locale) : locale_(locale) {}

    void appendSortKey(std::string_view text, std::string& out) const override {
        if (text.empty()) return;
        const int length = static_cast<int>(text.size());
        const int needed = LCMapStringA(locale_, LCMAP_SORTKEY | NORM_IGNORECASE, text.data(), length, nullptr, 0);
        if (needed <= 0) {
            out.append(text);
            return;
        }
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(needed));
        const int written =
            LCMapStringA(locale_, LCMAP_SORTKEY | NORM_IGNORECASE, text.data(), length, out.data() + start, needed);
        // The key ends in a zero byte, which adds nothing to the comparison.
        out.resize(start + static_cast<std::size_t>(written > 0 ? written - 1 : 0));
    }

private:
    LCID locale_;
};

}  // namespace

std::shared_ptr<const Collation> collationForLocale(std::string_view locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX") return nullptr;
    std::wstring wide(locale.begin(), locale.end());
    const LCID id = LocaleNameToLCID(wide.c_str(), 0);
    if (id == 0) return nullptr;
    return std::make_shared<WindowsCollation>(id);
}

std::shared_ptr<const Collation> userCollation() { return std::make_shared<WindowsCollation>(LOCALE_USER_DEFAULT); }

}  // namespace dorvane::platform

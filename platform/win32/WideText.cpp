/*
 * Converts text between UTF-8 and UTF-16, and from UTF-8 to the system's ANSI code page, through
 * MultiByteToWideChar and WideCharToMultiByte. Each conversion asks the system for the length it
 * needs, then fills a buffer of exactly that length. The strict forms (flags that reject invalid
 * characters) give nullopt on bad input, while wideText and utf8Text pass flags of 0 and give an
 * empty text on failure.
 */
#include "platform/WideText.h"

#include <windows.h>

#include <climits>

namespace dorvane::platform {
namespace {

std::optional<std::wstring> toWide(UINT codePage, DWORD flags, std::string_view text) {
    // Returned before the system call, which fails for a zero length.
    if (text.empty()) return std::wstring();
    // The system functions take an int length.
    if (text.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(text.size());
    // A null buffer makes the call return the count of UTF-16 units needed; with an explicit
    // length no closing NUL is counted.
    const int needed = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
    if (needed <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(codePage, flags, text.data(), length, wide.data(), needed) != needed) return std::nullopt;
    return wide;
}

std::optional<std::string> toUtf8(DWORD flags, std::wstring_view text) {
    if (text.empty()) return std::string();
    if (text.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_UTF8, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_UTF8, flags, text.data(), length, bytes.data(), needed, nullptr, nullptr) != needed)
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::wstring> wideFromUtf8(std::string_view text) {
    return toWide(CP_UTF8, MB_ERR_INVALID_CHARS, text);
}

std::optional<std::string> utf8FromWide(std::wstring_view text) { return toUtf8(WC_ERR_INVALID_CHARS, text); }

std::wstring wideText(std::string_view text) { return toWide(CP_UTF8, 0, text).value_or(std::wstring()); }

std::string utf8Text(std::wstring_view text) { return toUtf8(0, text).value_or(std::string()); }

// Fails for invalid UTF-8, and for any character the ANSI code page cannot hold exactly.
std::optional<std::string> ansiFromUtf8(std::string_view text) {
    const std::optional<std::wstring> wide = wideFromUtf8(text);
    if (!wide) return std::nullopt;
    if (wide->empty()) return std::string();
    // Where the system's code page is UTF-8 itself, every text fits as it is.
    if (GetACP() == CP_UTF8) return std::string(text);
    const int length = static_cast<int>(wide->size());
    BOOL substituted = FALSE;
    // WC_NO_BEST_FIT_CHARS makes an unmappable character set substituted instead of being mapped
    // to a look-alike.
    const int needed =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide->data(), length, nullptr, 0, nullptr, &substituted);
    if (needed <= 0 || substituted) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    // The result is not checked here; the round trip on the next line catches any mismatch.
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide->data(), length, bytes.data(), needed, nullptr,
                        &substituted);
    // A code page may take a character in but give back another on the way out.
    if (substituted || toWide(CP_ACP, 0, bytes) != wide) return std::nullopt;
    return bytes;
}

}  // namespace dorvane::platform

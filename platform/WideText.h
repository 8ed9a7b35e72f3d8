#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dorvane::platform {

// Names and texts are UTF-8 inside the program and UTF-16 at the Windows edge; these are the
// only conversions between them, made in win32/ for the layer and the Win32 window. The strict
// forms answer nothing for a text that does not convert exactly (malformed UTF-8, a lone
// surrogate), so no stand-in character reaches a path.
std::optional<std::wstring> wideFromUtf8(std::string_view text);
std::optional<std::string> utf8FromWide(std::wstring_view text);

// For a text that is shown: a malformed sequence becomes U+FFFD rather than nothing.
std::wstring wideText(std::string_view text);
std::string utf8Text(std::wstring_view text);

// The text in the user's ANSI code page, when every character of it has its own code there:
// nothing where the code page would need a best-fit or "?" substitute.
std::optional<std::string> ansiFromUtf8(std::string_view text);

}  // namespace dorvane::platform

#pragma once

#include <string>
#include <string_view>

namespace dorvane::platform {

// A fresh name for the file a save writes before it takes the playlist's place: a dot-name,
// which the listings pass over, with a random part, so that two saves never pick the same.
std::string temporaryFileName();

// What every such name begins with.
inline constexpr std::string_view TemporaryNamePrefix = ".dorvane-save-";

}  // namespace dorvane::platform

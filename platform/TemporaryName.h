#pragma once

#include <string>
#include <string_view>

namespace dorvane::platform {

// A fresh name for the file a save writes before it takes the playlist's place: a dot-name,
// which the listings pass over, with a random part, so that two saves never pick the same.
std::string temporaryFileName();

// What every such name begins with.
inline constexpr std::string_view TemporaryNamePrefix = ".dorvane-save-";

// A save tries this many fresh names before it gives up on one that someone else holds, and
// starts over this many times when the file at the playlist's name changed under it.
inline constexpr int TemporaryNameAttempts = 8;
inline constexpr int SaveAttempts = 3;

}  // namespace dorvane::platform

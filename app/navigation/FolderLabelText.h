#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dorvane::navigation {

// Shortens a folder path to fit a label: leading folders give way to "...\" one at a time,
// then the drive, then the "...\"; the last name alone is shown even when it is too wide.
std::string shortenFolderForLabel(std::string_view folder, int labelWidth,
                                  const std::function<int(std::string_view text)>& textWidth);

}  // namespace dorvane::navigation

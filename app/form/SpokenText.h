#pragma once

#include "app/navigation/DirectoryTree.h"

#include <string>
#include <string_view>

namespace dorvane::form {

// What a screen reader should say for a label's text: the text as the label draws it, an "&"
// marking the next character and "&&" standing for one "&".
std::string textWithoutAccelerators(std::string_view text);

// What a screen reader adds to a tree row's name: its level, counted from 1 at the root, and
// what its icon shows, since the indentation and the icon are all that tell the rows apart.
std::string treeRowDescription(const navigation::TreeRow& row);

// What a screen reader announces when a walk has ended, wherever the focus is: the command as
// its button reads and the status line's counts, so that the end is heard without looking.
std::string walkEndAnnouncement(std::string_view commandCaption, std::string_view statusText);

}  // namespace dorvane::form

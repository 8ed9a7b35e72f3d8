#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorvane::playlist {

// The order of a folder listing: [.] and [..] first, then ascending by the whole entry text
// with ASCII letters folded to lower case; texts that differ only in case go upper case first
// so the order never depends on the order the folder was read in.
bool entryPrecedes(std::string_view a, std::string_view b);

// Sorts in that order, keeping equal texts both.
void sortEntries(std::vector<std::string>& entries);

}  // namespace dorvane::playlist

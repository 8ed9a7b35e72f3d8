#pragma once

#include "platform/Collation.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorvane::playlist {

// The order of a folder listing: [.] and [..] first, then ascending by the whole entry text in
// the collation's order, or with a null one, by bytes with ASCII letters folded to lower case.
// Texts the collation holds equal (those that differ only in case) go by their bytes, upper
// case first, so the order never depends on the order the folder was read in.
bool entryPrecedes(std::string_view a, std::string_view b, const platform::Collation* collation);

// Sorts in that order, keeping equal texts both; each entry's key is made once.
void sortEntries(std::vector<std::string>& entries, const platform::Collation* collation);

}  // namespace dorvane::playlist

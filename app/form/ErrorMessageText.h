#pragma once

#include <string>
#include <string_view>

namespace dorvane::form {

// The text an error box shows: a non-empty message whose last byte, as unsigned, lies above
// '.' gains a full stop, so "File not found" ends in one and "Disk full." keeps its own.
std::string errorBoxText(std::string_view message);

// The text of the box shown when the window cannot be built or first shown.
std::string startupFailureText(std::string_view className, std::string_view message);

}  // namespace dorvane::form

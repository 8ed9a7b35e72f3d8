#pragma once

#include "platform/posix/SystemCalls.h"

#include <string>
#include <string_view>

namespace dorvane::platform {

// Makes the host file hold exactly the bytes, as FileSystem::saveFile promises: an existing
// file that holds them is only read; a changed or new one is written beside it under a hidden
// name and renamed over it once complete; where the folder takes no new file but the file may
// be written, it is written in place. Errors name shownPath.
void saveHostFile(const SystemCalls& calls, const std::string& hostPath, std::string_view bytes,
                  std::string_view shownPath);

}  // namespace dorvane::platform

#include "platform/FolderWatch.h"

namespace dorvane::platform {

// Windows has no service manager listening for a ready line.
void notifyServiceManager(std::string_view) {}

}  // namespace dorvane::platform

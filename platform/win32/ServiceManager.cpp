#include "platform/FolderWatch.h"

namespace dorvane::platform {

// Windows has no service manager listening for a ready line.
void notifyServiceManager(std::string_view) {}

// The command line refuses --watch on Windows before it asks for a watch (ReadDirectoryChangesW
// is not wired in yet), so none is made here.
std::unique_ptr<FolderWatch> createFolderWatch() { return nullptr; }

}  // namespace dorvane::platform

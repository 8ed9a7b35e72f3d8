#include "platform/FolderWatch.h"

#include <string>
#include <systemd/sd-daemon.h>

namespace dorvane::platform {

// sd_notify does nothing when the program was not started by systemd (no NOTIFY_SOCKET).
void notifyServiceManager(std::string_view state) { ::sd_notify(0, std::string(state).c_str()); }

}  // namespace dorvane::platform

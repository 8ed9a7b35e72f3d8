#include "platform/BesideThread.h"

#include <system_error>

namespace dorvane::platform {

// Console stop requests come on a thread of the system's own, and a Win32 thread shares no
// working folder the watches move.
bool BesideThread::start(std::function<void()> work) {
    try {
        thread_ = std::thread(std::move(work));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace dorvane::platform

#pragma once

#include <windows.h>

#include <functional>

namespace dorvane::win32 {

// The thread's message queue: the event loop, and the pending-events step of the walks.
// A quit request taken by either sets the terminated flag; the loop ends when it finds it set.
class MessageLoop {
public:
    // Sees every message before it is translated and delivered; true when it took the message.
    using Preview = std::function<bool(const MSG& message)>;

    void setPreview(Preview preview) { preview_ = std::move(preview); }

    // Handles messages, waiting for each, until the terminated flag is set.
    void run();
    // Handles every waiting message and returns once none is left; never waits.
    void processPending();
    bool terminated() const { return terminated_; }

private:
    void deliver(const MSG& message);

    Preview preview_;
    bool terminated_ = false;
};

}  // namespace dorvane::win32

#pragma once

#include <functional>
#include <thread>

namespace dorvane::platform {

// Work on a thread of its own beside the program's one thread. It takes no stop signal (those
// go to the thread whose saves hold them back while a file is being put in place) and, on
// POSIX, has a working folder of its own, so moving it never moves the walk's.
class BesideThread {
public:
    BesideThread() = default;
    ~BesideThread() { join(); }
    BesideThread(const BesideThread&) = delete;
    BesideThread& operator=(const BesideThread&) = delete;

    // Starts the work; false, with nothing run, where the system gives no such thread.
    bool start(std::function<void()> work);
    // Waits for the work to end.
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

}  // namespace dorvane::platform

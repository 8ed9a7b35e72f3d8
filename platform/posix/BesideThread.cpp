/*
 * Starts a worker thread with a working folder of its own, so it can change folders without moving
 * the rest of the process. start waits until the thread reports whether that split worked, and the
 * work runs only if it did.
 */
#include "platform/BesideThread.h"

#include <csignal>
#include <future>
#include <sched.h>
#include <system_error>

namespace dorvane::platform {

bool BesideThread::start(std::function<void()> work) {
    // The new thread starts with every signal held, and keeps them so.
    sigset_t every;
    sigset_t before;
    sigfillset(&every);
    // The thread inherits the mask in force when it is created; the caller's own mask is put back
    // on every path out.
    pthread_sigmask(SIG_SETMASK, &every, &before);
    std::promise<bool> alone;
    std::future<bool> answer = alone.get_future();
    try {
        thread_ = std::thread([&alone, work = std::move(work)] {
            const bool own = ::unshare(CLONE_FS) == 0;
            alone.set_value(own);
            if (own) work();
        });
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (answer.get()) return true;
    // A thread that could not get its own folder has already ended without working; joining it
    // leaves thread_ no longer joinable.
    thread_.join();
    return false;
}

}  // namespace dorvane::platform

#pragma once

#include "platform/posix/SystemCalls.h"

#include <utility>

namespace dorvane::platform {

// A file or folder descriptor, closed at the end of its owner's life unless it was handed on;
// moving it hands it on.
class Descriptor {
public:
    Descriptor(int fd, const SystemCalls& calls) : fd_(fd), calls_(&calls) {}
    ~Descriptor() { reset(-1); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()), calls_(other.calls_) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset(other.release());
            calls_ = other.calls_;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) calls_->close(fd_);
        fd_ = fd;
    }
    // A checked close, for what was written; on Linux a close cut short by a signal has closed
    // the file all the same.
    bool close() { return calls_->close(release()) == 0 || errno == EINTR; }

private:
    int fd_;
    const SystemCalls* calls_;
};

}  // namespace dorvane::platform

#pragma once

#include <utility>

namespace dorvane {

// A handle this program opened or made, closed once when its owner goes: a search, a file,
// a pen. `none` is the value the system gives for no handle; `close` is called with the
// handle, never with `none`.
template <typename Handle, typename Close>
class OwnedHandle {
public:
    OwnedHandle(Handle handle, Handle none, Close close) : handle_(handle), none_(none), close_(std::move(close)) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept
        : handle_(other.release()), none_(other.none_), close_(std::move(other.close_)) {}
    OwnedHandle& operator=(OwnedHandle&&) = delete;
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Handle get() const { return handle_; }
    bool owns() const { return handle_ != none_; }
    // Gives the handle up without closing it.
    Handle release() { return std::exchange(handle_, none_); }
    void reset() {
        if (owns()) close_(release());
    }

private:
    Handle handle_;
    Handle none_;
    Close close_;
};

}  // namespace dorvane

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dorvane {

namespace detail {

struct Subscriber {
    std::uint64_t id = 0;
    std::shared_ptr<void> handler;  // a std::function<void(Args...)>, typed by the notifier
};

struct Subscribers {
    std::vector<Subscriber> entries;
    std::uint64_t nextId = 1;
};

}  // namespace detail

// What a subscriber keeps: while it lives the subscriber is told; destroying or resetting it
// ends the subscription, whether or not the notifier still exists.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::Subscribers> entries, std::uint64_t id) : entries_(std::move(entries)), id_(id) {}
    Subscription(Subscription&& other) noexcept : entries_(std::move(other.entries_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            entries_ = std::move(other.entries_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (const auto entries = entries_.lock()) {
            std::erase_if(entries->entries, [this](const detail::Subscriber& slot) { return slot.id == id_; });
        }
        entries_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !entries_.expired(); }

private:
    std::weak_ptr<detail::Subscribers> entries_;
    std::uint64_t id_ = 0;
};

// A notice that any number of subscribers may follow. A subscriber may subscribe or end its
// subscription, its own included, while it is being told.
template <typename... Args>
class Notifier {
public:
    using Handler = std::function<void(Args...)>;

    Notifier() = default;
    // A copied model starts with no subscribers: they follow the one they subscribed to.
    Notifier(const Notifier&) : Notifier() {}
    Notifier& operator=(const Notifier&) { return *this; }

    Subscription subscribe(Handler handler) {
        const std::uint64_t id = entries_->nextId++;
        entries_->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return Subscription(entries_, id);
    }

    void notify(Args... args) const {
        if (entries_->entries.empty()) return;
        if (entries_->entries.size() == 1) {
            // The usual case: one view. The handler is kept alive in case it ends its own subscription.
            const std::shared_ptr<void> handler = entries_->entries.front().handler;
            (*static_cast<Handler*>(handler.get()))(args...);
            return;
        }
        const std::vector<detail::Subscriber> told = entries_->entries;
        for (const detail::Subscriber& slot : told) {
            if (!subscribed(slot.id)) continue;
            (*static_cast<Handler*>(slot.handler.get()))(args...);
        }
    }

    bool hasSubscribers() const { return !entries_->entries.empty(); }

private:
    bool subscribed(std::uint64_t id) const {
        for (const detail::Subscriber& slot : entries_->entries)
            if (slot.id == id) return true;
        return false;
    }

    std::shared_ptr<detail::Subscribers> entries_ = std::make_shared<detail::Subscribers>();
};

}  // namespace dorvane

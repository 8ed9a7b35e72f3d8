/*
 * Checks Notifier's subscriber list. Each subscribe returns a Subscription whose lifetime bounds
 * the callback, and notify calls the live callbacks in the order they subscribed. A Subscription
 * may end itself or others in the middle of a notice, and it may outlive its Notifier.
 */
#include "base/Notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dorvane {
namespace {

TEST(Notifier, EverySubscriberIsToldInTheOrderItSubscribed) {
    Notifier<int> notifier;
    std::vector<std::string> told;
    const Subscription first = notifier.subscribe([&](int n) { told.push_back("first " + std::to_string(n)); });
    const Subscription second = notifier.subscribe([&](int n) { told.push_back("second " + std::to_string(n)); });
    notifier.notify(7);
    EXPECT_EQ(told, (std::vector<std::string>{"first 7", "second 7"}));
}

TEST(Notifier, ASubscriptionEndsWithItsHolder) {
    Notifier<> notifier;
    int told = 0;
    {
        const Subscription gone = notifier.subscribe([&] { ++told; });
        notifier.notify();
    }
    notifier.notify();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(notifier.hasSubscribers());

    // Moving hands the callback to the new holder, so resetting the moved-from one must leave it
    // live; assigning an empty Subscription then ends it.
    Subscription moved = notifier.subscribe([&] { ++told; });
    Subscription holder = std::move(moved);
    moved.reset();
    notifier.notify();
    EXPECT_EQ(told, 2) << "ending the moved-from holder leaves the subscription to the new one";
    holder = Subscription();
    notifier.notify();
    EXPECT_EQ(told, 2);
}

TEST(Notifier, ASubscriberMayEndSubscriptionsWhileBeingTold) {
    Notifier<> notifier;
    std::vector<std::string> told;
    std::optional<Subscription> second;
    // The first callback ends both itself and the later second one during one notify, so the
    // second is never called, not even in that same pass; the next notify calls nobody.
    Subscription first = notifier.subscribe([&] {
        told.emplace_back("first");
        first.reset();
        second.reset();
    });
    second = notifier.subscribe([&] { told.emplace_back("second"); });
    notifier.notify();
    notifier.notify();
    EXPECT_EQ(told, (std::vector<std::string>{"first"})) << "an ended subscriber is not told, even later in the same notice";
}

TEST(Notifier, ASubscriptionMayOutliveItsNotifier) {
    Subscription left;
    {
        auto notifier = std::make_unique<Notifier<>>();
        left = notifier->subscribe([] {});
        EXPECT_TRUE(left.active());
    }
    // Once the Notifier is destroyed, the Subscription reports inactive, and resetting it
    // afterwards must not reach the destroyed Notifier.
    EXPECT_FALSE(left.active());
    left.reset();
}

}  // namespace
}  // namespace dorvane

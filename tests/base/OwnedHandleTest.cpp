/*
 * Checks OwnedHandle: each instance closes its handle exactly once through the given closer,
 * unless the handle equals the none value, was released, or was moved away.
 */
#include "base/OwnedHandle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace dorvane {
namespace {

TEST(OwnedHandle, ClosesItsHandleOnceAndNeverTheNoneValue) {
    std::vector<int> closed;
    const auto close = [&closed](int handle) { closed.push_back(handle); };
    {
        OwnedHandle owned(7, -1, close);
        OwnedHandle none(-1, -1, close);
        OwnedHandle given(8, -1, close);
        EXPECT_EQ(given.release(), 8);
        OwnedHandle moved(9, -1, close);
        OwnedHandle taker(std::move(moved));
        EXPECT_FALSE(moved.owns());
        EXPECT_EQ(taker.get(), 9);
        // reset closes 7 at once; 9 is closed only when taker leaves the scope.
        owned.reset();
        EXPECT_EQ(closed, std::vector<int>{7});
    }
    EXPECT_EQ(closed, (std::vector<int>{7, 9})) << "the released and the none handle are never closed";
}

}  // namespace
}  // namespace dorvane

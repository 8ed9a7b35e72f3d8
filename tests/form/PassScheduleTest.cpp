/*
 * Checks PassSchedule's waits. A fresh schedule is due at once, and after ran() records a pass's
 * start, its end and the screen frame, the schedule is not due again until a wait derived from the
 * pass time. In the rows, an event pass waits the larger of one frame and ten times the pass, at
 * most six frames, so 20ms gives 200ms, cut to 96ms. A view refresh waits ten times its pass, at
 * most sixty frames, so 500ms is cut to 960ms.
 */
#include "app/form/PassSchedule.h"

#include <gtest/gtest.h>

#include <chrono>

namespace dorvane::form {
namespace {

using namespace std::chrono_literals;
using Clock = PassSchedule::Clock;

struct PassRow {
    const char* name;
    PassSchedule schedule;
    Clock::duration frame;
    Clock::duration passTook;
    Clock::duration nextPassAfterStart;
};

class PassWait : public ::testing::TestWithParam<PassRow> {};

TEST_P(PassWait, NextPassComesNoSoonerAndNoLaterThanTheRuleSays) {
    const PassRow& row = GetParam();
    PassSchedule schedule = row.schedule;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(schedule.due(start)) << "the first step runs at once";
    schedule.ran(start, start + row.passTook, row.frame);
    // Checking one microsecond early as not due pins the wait exactly.
    EXPECT_FALSE(schedule.due(start + row.nextPassAfterStart - 1us));
    EXPECT_TRUE(schedule.due(start + row.nextPassAfterStart));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PassWait,
    ::testing::Values(
        PassRow{"AQuickPassWaitsOneFrame", PassSchedule::eventPass(), 16ms, 100us, 16ms},
        PassRow{"ASlowerScreenWaitsItsLongerFrame", PassSchedule::eventPass(), 40ms, 1ms, 40ms},
        PassRow{"APassOfThreeMillisecondsWaitsTenTimesThat", PassSchedule::eventPass(), 16ms, 3ms, 30ms},
        PassRow{"APassLongerThanAFrameStillLeavesEventsWaitingSixFramesAtMost", PassSchedule::eventPass(), 16ms, 20ms, 96ms},
        PassRow{"ASlowRedrawWaitsTenTimesItsTime", PassSchedule::viewRefresh(), 16ms, 27ms, 270ms},
        PassRow{"AVerySlowRedrawWaitsSixtyFramesAtMost", PassSchedule::viewRefresh(), 16ms, 500ms, 960ms}),
    [](const ::testing::TestParamInfo<PassRow>& row) { return row.param.name; });

TEST(PassFrame, ComesFromTheScreensRateAndSixtyWhenItGivesNone) {
    EXPECT_EQ(PassSchedule::frameOf(50.0), 20ms);
    // A rate of zero falls back to sixty, a frame of 16666 microseconds after truncation.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(PassSchedule::frameOf(0.0)), 16666us);
    EXPECT_EQ(PassSchedule::frameOf(-1.0), PassSchedule::frameOf(60.0));
}

}  // namespace
}  // namespace dorvane::form

#pragma once

#include <chrono>

namespace dorvane::form {

// When a window runs a costly step a walk asks for over and over: its event loop after every
// subfolder, thousands of times a second, or the run log's redraw. A step comes at most once
// per screen frame, which is all anybody can see, takes at most one part in `share` of the
// time, and waits no longer than `longestWaitFrames` frames.
class PassSchedule {
public:
    using Clock = std::chrono::steady_clock;

    PassSchedule(int share, int longestWaitFrames) : share_(share), longestWait_(longestWaitFrames) {}
    // The event loop's pass: waiting events run within six frames, a tenth of a second, which
    // still feels immediate; a pass under Wine took 9 ms, and three frames made that a third.
    static PassSchedule eventPass() { return {10, 6}; }
    // A redraw that only shows what a walk did, such as the run log's new lines, may lag a second.
    static PassSchedule viewRefresh() { return {10, 60}; }

    bool due(Clock::time_point now) const { return now >= next_; }
    // The step ran from start to end on a screen showing a new picture every frame.
    void ran(Clock::time_point start, Clock::time_point end, Clock::duration frame);

    // The frame of a screen drawing perSecond pictures a second; 60 when it does not say.
    static Clock::duration frameOf(double perSecond);

private:
    int share_;
    int longestWait_;
    Clock::time_point next_{};
};

}  // namespace dorvane::form

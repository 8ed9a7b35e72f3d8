/*
 * Times the next costly step from how long the last one took, within a span of frames.
 */
#include "app/form/PassSchedule.h"

#include <algorithm>

namespace dorvane::form {

namespace {
constexpr double UsualRate = 60.0;
}  // namespace

void PassSchedule::ran(Clock::time_point start, Clock::time_point end, Clock::duration frame) {
    // A 2 ms step with share 10 asks for 20 ms. That falls between one 16.7 ms frame and six
    // frames, so 20 ms stands.
    next_ = start + std::clamp((end - start) * share_, frame, longestWait_ * frame);
}

PassSchedule::Clock::duration PassSchedule::frameOf(double perSecond) {
    const double rate = perSecond > 0 ? perSecond : UsualRate;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

}  // namespace dorvane::form

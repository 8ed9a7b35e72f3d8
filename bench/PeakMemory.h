#pragma once

namespace dorvane::bench {

// The process's resident size now and its peak since the last reset, in MiB (Linux only:
// /proc/self/status; 0 where it cannot be read).
double residentMiB();
double peakResidentMiB();
// Gives freed memory back to the system and starts the peak afresh from the present size.
void resetPeakResident();

}  // namespace dorvane::bench

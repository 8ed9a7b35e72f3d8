/*
 * Reads this process's memory figures from /proc/self/status, turning their kB numbers into MiB,
 * and restarts the peak by trimming the heap and then writing to /proc/self/clear_refs.
 */
#include "bench/PeakMemory.h"

#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>

namespace dorvane::bench {
namespace {

double statusFieldMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon keeps one field name from matching a longer field that starts with it.
        if (!line.starts_with(field + ":")) continue;
        std::istringstream value(line.substr(field.size() + 1));
        double kib = 0;
        value >> kib;
        return kib / 1024;
    }
    return 0;
}

}  // namespace

double residentMiB() { return statusFieldMiB("VmRSS"); }
double peakResidentMiB() { return statusFieldMiB("VmHWM"); }

void resetPeakResident() {
    ::malloc_trim(0);
    // "5" sets the peak back to the present resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace dorvane::bench

#include "platform/TemporaryName.h"

#include <random>

namespace dorvane::platform {

std::string temporaryFileName() {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device source;
    std::string name = ".dorvane-save-";
    for (int word = 0; word < 2; ++word) {
        unsigned value = source();
        for (int digit = 0; digit < 8; ++digit, value >>= 4) name += digits[value & 0xF];
    }
    return name;
}

}  // namespace dorvane::platform

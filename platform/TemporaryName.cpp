#include "platform/TemporaryName.h"

#include <cstdint>
#include <random>

namespace dorvane::platform {
namespace {

// Seeded once: a random_device asks the processor on every construction, which inside a
// virtual machine stops it each time and cost more than the rest of a save.
std::mt19937_64& nameSource() {
    static std::mt19937_64 source = [] {
        std::random_device seed;
        std::seed_seq sequence{seed(), seed(), seed(), seed()};
        return std::mt19937_64(sequence);
    }();
    return source;
}

}  // namespace

std::string temporaryFileName() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string name(TemporaryNamePrefix);
    std::uint64_t value = nameSource()();
    for (int digit = 0; digit < 16; ++digit, value >>= 4) name += digits[value & 0xF];
    return name;
}

}  // namespace dorvane::platform

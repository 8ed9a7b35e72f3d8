#pragma once

#include <string_view>

namespace dorvane::platform {

// Whether a file name matches a pattern the way Windows' folder listing matches it:
// "*" any run of characters (also none), "?" exactly one character, ASCII letter case
// ignored, other bytes compared as they are; "*.*" matches every name, one without a dot too.
// "?" takes a whole UTF-8 sequence where the name holds one, otherwise a single byte.
bool matchesNamePattern(std::string_view name, std::string_view pattern);

// The same test for many names against one pattern, which is looked at once; the pattern's
// text must outlive it.
class NamePattern {
public:
    explicit NamePattern(std::string_view pattern);
    bool matches(std::string_view name) const;

private:
    enum class Kind { EveryName, NameEnd, General };

    std::string_view pattern_;
    Kind kind_;
};

}  // namespace dorvane::platform

#pragma once

#include "tests/support/WorkedExample.h"

#include <string>
#include <vector>

namespace dorvane::cli {

// The log as the command line prints it: each line ended by a newline.
inline std::string logText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// What List One prints for the worked example, which the command line's tests build.
inline const std::string MusicLog = logText(testing::WorkedExampleListOneLog);

}  // namespace dorvane::cli

#pragma once

#include <QString>

#include <string_view>

namespace dorvane::qtskin {

// The core keeps its texts as the system's bytes; only what is drawn is converted, from the
// local 8-bit encoding, which is the system code page those bytes are in.
inline QString displayText(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace dorvane::qtskin

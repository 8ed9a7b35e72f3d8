// SPDX-License-Identifier: MIT
// A pseudo-terminal for the command line's tests, and the lines a person reads on it.
#pragma once

#include <cerrno>
#include <cstddef>
#include <pty.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace dorvane::cli {

inline std::string readAll(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR) continue;
        else return text;  // end of file, or EIO once no one holds the terminal's other end
    }
}

// What a person reads on a terminal after the bytes were drawn: "\r" goes back to the start of
// the line, ESC [ K erases to its end, and the terminal turns each "\n" into "\r\n".
inline std::vector<std::string> screenLines(const std::string& drawn) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t column = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const char c = drawn[i];
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.push_back(line);
            line.clear();
            column = 0;
        } else if (drawn.compare(i, 3, "\x1b[K") == 0) {
            line.resize(column);
            i += 2;
        } else {
            if (column < line.size()) line[column] = c;
            else line.push_back(c);
            ++column;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct Terminal {
    Terminal() { opened = openpty(&controller, &device, nullptr, nullptr, nullptr) == 0; }
    ~Terminal() {
        if (device >= 0) close(device);
        if (controller >= 0) close(controller);
    }
    // Everything drawn, once the program has ended and let go of the terminal.
    std::string drawnAfterEnd() {
        close(device);
        device = -1;
        return readAll(controller);
    }
    bool opened = false;
    int controller = -1;
    int device = -1;
};

}  // namespace dorvane::cli

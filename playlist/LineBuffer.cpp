/*
 * Keeps lines in a vector and tells subscribers of each change: append reports the new index,
 * while assign and clear report a rebuild. Reads clip a line to LineReadLimit bytes, but text()
 * joins every line whole, each followed by CR LF.
 */
#include "playlist/LineBuffer.h"

#include <algorithm>
#include <utility>

namespace dorvane::playlist {

LineBuffer::LineBuffer(std::vector<std::string> initialLines) : lines_(std::move(initialLines)) {}

int LineBuffer::append(std::string line) {
    lines_.push_back(std::move(line));
    const int index = count() - 1;
    appended_.notify(index);
    return index;
}

void LineBuffer::assign(const std::vector<std::string>& lines) {
    lines_ = lines;
    rebuilt_.notify();
}

void LineBuffer::clear() {
    // An empty buffer sends no rebuild, so a second clear in a row notifies nobody.
    if (lines_.empty()) return;
    lines_.clear();
    rebuilt_.notify();
}

std::string LineBuffer::line(int index) const { return std::string(lineView(index)); }

std::string_view LineBuffer::lineView(int index) const {
    if (index < 0 || index >= count()) return {};
    return std::string_view(lines_[static_cast<std::size_t>(index)]).substr(0, LineReadLimit);
}

std::string LineBuffer::text() const {
    std::size_t size = 0;
    // Two bytes per line for CR LF: lines "ab" and "" give 2+2+0+2 = 6 bytes.
    for (const std::string& line : lines_) size += line.size() + 2;
    // Sized once and copied into: a walk builds one playlist text per folder.
    std::string result(size, '\0');
    char* out = result.data();
    for (const std::string& line : lines_) {
        out = std::copy(line.begin(), line.end(), out);
        *out++ = '\r';
        *out++ = '\n';
    }
    return result;
}

std::string LineBuffer::linesFrom(int first, std::string_view separator) const {
    std::string added;
    for (int index = std::max(first, 0); index < count(); ++index) {
        // The separator goes before every line past index 0, so first 2 over lines a, b, c with
        // "," gives ",c"; a negative first counts as 0.
        if (index > 0) added += separator;
        added += lineView(index);
    }
    return added;
}

void LineBuffer::saveToFile(platform::FileSystem& fileSystem, std::string_view path) const {
    fileSystem.saveFile(path, text());
}

}  // namespace dorvane::playlist

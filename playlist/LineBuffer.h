#pragma once

#include "platform/FileSystem.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::playlist {

// An ordered list of text lines whose text is every line followed by CR LF. The bytes of a
// line are kept exactly as given.
class LineBuffer {
public:
    static constexpr std::size_t LineReadLimit = 4096;

    // Told after each append (with the new line's index) and after each clear or replace
    // (with -1), so a view can follow the buffer without copying it.
    using Observer = std::function<void(int appendedIndex)>;

    explicit LineBuffer(std::vector<std::string> initialLines = {});

    int append(std::string line);
    void assign(const std::vector<std::string>& lines);
    void clear();
    int count() const { return static_cast<int>(lines_.size()); }
    // The line's first LineReadLimit bytes; the empty text for an index outside the buffer.
    std::string line(int index) const;
    // The same bytes without a copy, valid until the buffer changes.
    std::string_view lineView(int index) const;
    std::string text() const;
    void saveToFile(platform::FileSystem& fileSystem, std::string_view path) const;

    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    void notify(int appendedIndex);

    std::vector<std::string> lines_;
    Observer observer_;
};

}  // namespace dorvane::playlist

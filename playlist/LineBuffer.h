#pragma once

#include "platform/FileSystem.h"
#include "base/Notifier.h"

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
    // What a view of the lines adds from line first on: the lines as read, each after the one
    // before it with separator between, and one separator before them unless first is 0.
    std::string linesFrom(int first, std::string_view separator) const;
    // Makes the file at the path, exactly as passed, hold the text and nothing else; a failed
    // save leaves an old file as it was. Throws EFCreateError when the file cannot be
    // created, EWriteError when writing it fails.
    void saveToFile(platform::FileSystem& fileSystem, std::string_view path) const;

    // So a view can follow the buffer without copying it: told after each append with the new
    // line's index, and after a clear or replace, which rebuilds every line.
    Subscription whenAppended(std::function<void(int index)> handler) { return appended_.subscribe(std::move(handler)); }
    Subscription whenRebuilt(std::function<void()> handler) { return rebuilt_.subscribe(std::move(handler)); }

private:
    std::vector<std::string> lines_;
    Notifier<int> appended_;
    Notifier<> rebuilt_;
};

}  // namespace dorvane::playlist

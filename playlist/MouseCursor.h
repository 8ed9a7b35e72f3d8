#pragma once

namespace dorvane::playlist {

enum class Cursor { Default, HourGlass };

// The mouse cursor as a long folder read sees it: it shows the hourglass and puts back what was there.
class MouseCursor {
public:
    virtual ~MouseCursor() = default;
    virtual Cursor current() const = 0;
    virtual void set(Cursor cursor) = 0;
};

}  // namespace dorvane::playlist

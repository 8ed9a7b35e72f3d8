#pragma once

#include "playlist/MouseCursor.h"

namespace dorvane::app {

// The hourglass of a long folder read, as the application's override cursor.
class OverrideMouseCursor : public playlist::MouseCursor {
public:
    OverrideMouseCursor() = default;
    ~OverrideMouseCursor() override;
    OverrideMouseCursor(const OverrideMouseCursor&) = delete;
    OverrideMouseCursor& operator=(const OverrideMouseCursor&) = delete;

    playlist::Cursor current() const override { return current_; }
    void set(playlist::Cursor cursor) override;

private:
    playlist::Cursor current_ = playlist::Cursor::Default;
};

}  // namespace dorvane::app

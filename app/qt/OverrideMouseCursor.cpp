/*
 * Pushes the wait cursor as the application's override when HourGlass is set and pops it for any
 * other state, the destructor included.
 */
#include "app/OverrideMouseCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace dorvane::app {

OverrideMouseCursor::~OverrideMouseCursor() { set(playlist::Cursor::Default); }

void OverrideMouseCursor::set(playlist::Cursor cursor) {
    // A repeated state returns early, so nothing is pushed twice.
    if (cursor == current_) return;
    if (cursor == playlist::Cursor::HourGlass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    current_ = cursor;
}

}  // namespace dorvane::app

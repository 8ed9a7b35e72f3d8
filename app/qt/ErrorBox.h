#pragma once

#include "platform/Errors.h"

#include <exception>
#include <string_view>

class QWidget;

namespace dorvane::app {

// The application's error box over owner's window: application title, stop icon, OK only.
// It blocks the whole application until OK is pressed.
void showErrorBox(QWidget* owner, std::string_view message);

// Runs one of our event handlers. Qt lets no exception through its event delivery, so an
// error is shown here and the program goes on waiting for events.
template <typename Handler>
void runGuarded(QWidget* owner, Handler&& handler) {
    try {
        handler();
    } catch (const Exception& error) {
        showErrorBox(owner, error.message());
    } catch (const std::exception& error) {
        showErrorBox(owner, error.what());
    } catch (...) {
        showErrorBox(owner, {});
    }
}

}  // namespace dorvane::app

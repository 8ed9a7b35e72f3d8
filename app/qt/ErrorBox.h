#pragma once

#include <string_view>

class QWidget;

namespace dorvane::qtskin {

// The application's error box over owner's window: application title, stop icon, OK only.
// It blocks the whole application until OK is pressed.
void showErrorBox(QWidget* owner, std::string_view text);

// The box of a failed start-up, captioned "Application Error"; it belongs to no window.
void showStartupFailureBox(std::string_view text);

}  // namespace dorvane::qtskin

/*
 * A hidden widget that never takes focus and owns a line buffer started from the given lines.
 */
#include "app/HiddenLineBufferMemo.h"

namespace dorvane::app {

HiddenLineBufferMemo::HiddenLineBufferMemo(std::vector<std::string> firstLines, QWidget* parent)
    : QWidget(parent), lines_(std::move(firstLines)) {
    setFocusPolicy(Qt::NoFocus);
    setVisible(false);
}

}  // namespace dorvane::app

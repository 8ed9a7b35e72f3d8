#pragma once

namespace dorvane::qtskin {

// Makes the accessibility bridge see every AcceleratorLabel as a label whose name is its text
// as drawn, the drive box by its name with the chosen drive as its value, the run log as text
// with lines, the buttons with their Alt keys, the window as a frame and the spoken notice as
// a notification. Call once the application object exists; calling again changes nothing.
void installAccessibleControls();

}  // namespace dorvane::qtskin

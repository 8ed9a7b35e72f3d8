#pragma once

namespace dorvane::qtskin {

// Makes the accessibility bridge see every AcceleratorLabel as a label whose name is its text
// as drawn, and the drive box by its name with the chosen drive as its value. Call once the
// application object exists; calling again changes nothing.
void installAccessibleControls();

}  // namespace dorvane::qtskin

#include "app/form/ClientScrollBars.h"

#include <algorithm>

namespace dorvane::form {

ClientScrollBars clientScrollBarsFor(Extent content, Extent clientWithoutBars, Extent barThickness) {
    bool horizontal = false;
    bool vertical = false;
    // A bar only ever takes room, so a second look settles it: the vertical bar that the
    // horizontal one made necessary may in turn call for the horizontal one.
    for (int look = 0; look < 2; ++look) {
        horizontal = content.width > clientWithoutBars.width - (vertical ? barThickness.width : 0);
        vertical = content.height > clientWithoutBars.height - (horizontal ? barThickness.height : 0);
    }
    const int pageWidth = clientWithoutBars.width - (vertical ? barThickness.width : 0);
    const int pageHeight = clientWithoutBars.height - (horizontal ? barThickness.height : 0);
    return {{content.width, std::max(0, pageWidth)}, {content.height, std::max(0, pageHeight)}};
}

}  // namespace dorvane::form

/*
 * Keeps the window's control descriptions in one constexpr array in ControlId order, and works out
 * the Tab order from it at compile time. controlDescription indexes the array directly by the
 * enum's value, so each row's position must match its id. The tab stops come from counting the
 * visible controls that have a tab number, sorting a copy of the table by tabOrder, and collecting
 * those controls' ids. centredWindowOrigin is separate arithmetic that places the window on the
 * screen.
 */
#include "app/form/ControlTable.h"

#include <algorithm>
#include <array>

namespace dorvane::form {
namespace {

using enum ControlId;
using Kind = ControlKind;

// Row i must carry ControlId i, because controlDescription indexes by enum value. The memos filme,
// grpme and alldrm have tab numbers but are not visible, so Tab passes them by.
constexpr std::array<ControlDescription, ControlCount> Controls{{
    {cursdl, "cursdl", Kind::Label, 215, 375, 396, 13, "", NoTabStop, true, 0, 0, ""},
    {seldirl, "seldirl", Kind::Label, 5, 400, 201, 13, "", NoTabStop, true, 0, 0, ""},
    {dfl, "dfl", Kind::Label, 215, 400, 391, 13, "", NoTabStop, true, 0, 0, ""},
    {drlb, "drlb", Kind::DirectoryList, 5, 5, 201, 266, "", 0, true, 0, 16, "Folders"},
    {fllb, "fllb", Kind::FileList, 400, 5, 206, 196, "", 1, true, 0, 13, "MP3 files"},
    {drvcb, "drvcb", Kind::DriveBox, 5, 375, 201, 19, "", 2, true, 0, 0, "Drive"},
    {m3tm, "m3tm", Kind::Memo, 215, 210, 391, 126, "None", 3, true, 0, 0, "Run log"},
    {sdrlb, "sdrlb", Kind::FileList, 215, 40, 176, 161, "", 4, true, 0, 13, "Subfolders"},
    {lstcb, "lstcb", Kind::Button, 215, 5, 86, 25, "List &One", 5, true, 'O', 0, ""},
    {genecb, "genecb", Kind::CheckBox, 215, 345, 97, 17, "&Generate Files", 6, true, 'G', 0, ""},
    {filme, "filme", Kind::Memo, 325, 95, 206, 41, "filme", 7, false, 0, 0, ""},
    {grpme, "grpme", Kind::Memo, 325, 140, 206, 41, "grpme", 8, false, 0, 0, ""},
    {lstall, "lstall", Kind::Button, 305, 5, 85, 25, "List &All", 9, true, 'A', 0, ""},
    {alldrm, "alldrm", Kind::Memo, 325, 185, 206, 41, "alldrm", 10, false, 0, 0, ""},
    {allfldlb, "allfldlb", Kind::FileList, 5, 275, 201, 97, "", 11, true, 0, 13, "All files"},
}};

constexpr bool takesTab(const ControlDescription& control) { return control.visible && control.tabOrder != NoTabStop; }

// Fifteen controls, minus three labels without a tab number and three hidden memos, gives nine
// stops.
constexpr std::size_t TabStopCount =
    static_cast<std::size_t>(std::count_if(Controls.begin(), Controls.end(), takesTab));

constexpr std::array<ControlId, TabStopCount> TabStops = [] {
    std::array<ControlDescription, Controls.size()> byTab = Controls;
    // NoTabStop is -1, so the labels sort to the front, and takesTab then drops them. Because
    // std::sort is not stable, distinct tabOrder values are what fix the result.
    std::sort(byTab.begin(), byTab.end(), [](const ControlDescription& a, const ControlDescription& b) { return a.tabOrder < b.tabOrder; });
    std::array<ControlId, TabStopCount> stops{};
    std::size_t next = 0;
    for (const ControlDescription& control : byTab)
        if (takesTab(control)) stops[next++] = control.id;
    return stops;
}();

}  // namespace

std::span<const ControlDescription> controlTable() { return Controls; }

const ControlDescription& controlDescription(ControlId id) { return Controls[static_cast<std::size_t>(id)]; }

std::span<const ControlId> tabStops() { return TabStops; }

// A 1024 x 768 screen and a 620 x 446 window give (202, 161). On a 600-pixel-wide screen, the left
// coordinate would be -10 and is clamped to 0, so the window's left edge stays on the screen.
WindowOrigin centredWindowOrigin(int screenWidth, int screenHeight, int outerWidth, int outerHeight) {
    return {std::max(0, (screenWidth - outerWidth) / 2), std::max(0, (screenHeight - outerHeight) / 2)};
}

}  // namespace dorvane::form

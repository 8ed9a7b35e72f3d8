/*
 * Builds warning lines grouped by reason, in the fixed order of the headings table rather than the
 * order lost lines arrive; a heading appears only when some line has its reason.
 */
#include "playlist/LostLineWarning.h"

namespace dorvane::playlist {

std::vector<std::string> lostLineWarning(const std::vector<LineLostToPlayers>& lines) {
    using Reason = LineLostToPlayers::Reason;
    struct Heading {
        Reason reason;
        const char* text;
    };
    static constexpr Heading Headings[] = {
        {Reason::Comment, "Players skip playlist lines beginning with \"#\"; not played:"},
        {Reason::AddressPart, "VLC reads \"#\", \"?\" and \"%xx\" in a playlist line as parts of an address; not played there:"},
        {Reason::FolderReplay, "Left out of the playlists, as VLC would play the whole folder in their place:"},
    };
    std::vector<std::string> warning;
    for (const Heading& heading : Headings) {
        bool headed = false;
        for (const LineLostToPlayers& line : lines) {
            if (line.reason != heading.reason) continue;
            // The heading goes in before the first matching path only, so a reason with no lines
            // adds nothing.
            if (!headed) warning.emplace_back(heading.text);
            headed = true;
            warning.push_back("  " + line.path);
        }
    }
    return warning;
}

}  // namespace dorvane::playlist

/*
 * Builds the words a screen reader speaks: captions without their accelerator marks, a tree row's
 * level and icon, and a walk's end.
 */
#include "app/form/SpokenText.h"

namespace dorvane::form {

std::string textWithoutAccelerators(std::string_view text) {
    std::string spoken;
    spoken.reserve(text.size());
    // An "&" is skipped and the character after it is kept, so "List &One" gives "List One" and
    // "&&" gives one "&".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // A last "&" marks nothing and is not drawn.
            if (++i == text.size()) break;
        }
        spoken += text[i];
    }
    return spoken;
}

std::string treeRowDescription(const navigation::TreeRow& row) {
    const char* icon = "";
    switch (row.kind) {
    case navigation::TreeRow::Kind::Root:
    case navigation::TreeRow::Kind::Ancestor: icon = "open folder"; break;
    case navigation::TreeRow::Kind::Current: icon = "current folder"; break;
    case navigation::TreeRow::Kind::Subfolder: icon = "closed folder"; break;
    }
    // Levels count from 0 in the row, so the top row is read as "level 1".
    return "level " + std::to_string(row.level + 1) + ", " + icon;
}

std::string walkEndAnnouncement(std::string_view commandCaption, std::string_view statusText) {
    return textWithoutAccelerators(commandCaption) + " finished: " + std::string(statusText);
}

}  // namespace dorvane::form

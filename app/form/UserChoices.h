#pragma once

#include "platform/Collation.h"
#include "platform/UserSettings.h"

#include <memory>

namespace dorvane::form {

// What the user chose, read at start-up beside the file system and handed to the form: the
// order names sort in and the settings of the playlists and the file list.
struct UserChoices {
    std::shared_ptr<const platform::Collation> collation;  // null: the C locale's order
    platform::UserSettings settings;
};

}  // namespace dorvane::form

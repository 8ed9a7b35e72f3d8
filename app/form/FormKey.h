#pragma once

namespace dorvane::form {

// The keys whose meaning the form decides; a skin passes letters as upper-case ASCII.
enum class FormKey { Letter, Return, Space, Escape };

struct KeyPress {
    FormKey key = FormKey::Letter;
    char letter = 0;
    bool alt = false;
    int selectedRow = -1;  // the focused list's selected row, -1 for none
};

}  // namespace dorvane::form

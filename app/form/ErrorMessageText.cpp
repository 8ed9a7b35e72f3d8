/*
 * Builds the words of error boxes, and the start-up box puts the exception class line before that
 * text.
 */
#include "app/form/ErrorMessageText.h"

namespace dorvane::form {

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    // The cast to unsigned makes bytes of 0x80 and above count as above '.', so a message ending
    // in a non-ASCII UTF-8 byte also gains a full stop.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

std::string startupFailureText(std::string_view className, std::string_view message) {
    return "Exception " + std::string(className) + " in module dorvane.\n" + errorBoxText(message);
}

}  // namespace dorvane::form

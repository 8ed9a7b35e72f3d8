/*
 * Builds the program's exception types, each storing a class name and message fixed at
 * construction. EInOutError turns a numeric code into its message through a small lookup table,
 * falling back to a general text for any code the table lacks.
 */
#include "platform/Errors.h"

#include <utility>

namespace dorvane {

Exception::Exception(std::string className, std::string message)
    : className_(std::move(className)), message_(std::move(message)) {}

// Replaces any cause set before and leaves the message untouched, so the error box text never
// changes.
void Exception::setSystemCause(std::string hostPath, std::string reason) {
    hostPath_ = std::move(hostPath);
    systemReason_ = std::move(reason);
}

namespace {

struct OwnMessage {
    int code;
    const char* text;
};

// Codes with a message of their own. Any other code, such as SharingViolation (32), gets the
// general text.
constexpr OwnMessage ownMessages[] = {
    {error_code::FileNotFound, "File not found"},
    {error_code::PathNotFound, "Invalid filename"},
    {error_code::TooManyOpenFiles, "Too many open files"},
    {error_code::AccessDenied, "File access denied"},
    {error_code::ReadBeyondEndOfFile, "Read beyond end of file"},
    {error_code::DiskFull, "Disk full"},
    {error_code::InvalidNumericInput, "Invalid numeric input"},
};

// Scans the table in order and answers the first matching text, or null when the code is absent.
const char* ownMessageFor(int errorCode) {
    for (const OwnMessage& message : ownMessages)
        if (message.code == errorCode) return message.text;
    return nullptr;
}

}  // namespace

// For example, 32 gives "I/O error 32", while 5 gives "File access denied".
std::string EInOutError::messageFor(int errorCode) {
    if (const char* text = ownMessageFor(errorCode)) return text;
    return "I/O error " + std::to_string(errorCode);
}

bool EInOutError::hasOwnMessage(int errorCode) { return ownMessageFor(errorCode) != nullptr; }

EInOutError::EInOutError(int errorCode)
    : Exception("EInOutError", messageFor(errorCode)), errorCode_(errorCode) {}

EFCreateError::EFCreateError(std::string_view path)
    : EStreamError("EFCreateError", "Cannot create file " + std::string(path)) {}

EWriteError::EWriteError() : EFilerError("EWriteError", "Stream write error") {}

EStringListError::EStringListError(long long index)
    : Exception("EStringListError", "List index out of bounds (" + std::to_string(index) + ")") {}

// Delegates so that both constructors set the class name in one place.
EOutOfResources::EOutOfResources() : EOutOfResources("Unable to insert a line") {}

EOutOfResources::EOutOfResources(std::string message) : Exception("EOutOfResources", std::move(message)) {}

EConfigurationError::EConfigurationError(std::string message)
    : Exception("EConfigurationError", std::move(message)) {}

}  // namespace dorvane

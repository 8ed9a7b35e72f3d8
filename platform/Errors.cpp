#include "platform/Errors.h"

#include <utility>

namespace dorvane {

Exception::Exception(std::string className, std::string message)
    : className_(std::move(className)), message_(std::move(message)) {}

void Exception::setSystemCause(std::string hostPath, std::string reason) {
    hostPath_ = std::move(hostPath);
    systemReason_ = std::move(reason);
}

namespace {

struct OwnMessage {
    int code;
    const char* text;
};

constexpr OwnMessage ownMessages[] = {
    {2, "File not found"},         {3, "Invalid filename"}, {4, "Too many open files"},
    {5, "File access denied"},     {100, "Read beyond end of file"}, {101, "Disk full"},
    {106, "Invalid numeric input"},
};

const char* ownMessageFor(int errorCode) {
    for (const OwnMessage& message : ownMessages)
        if (message.code == errorCode) return message.text;
    return nullptr;
}

}  // namespace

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

EOutOfResources::EOutOfResources() : Exception("EOutOfResources", "Unable to insert a line") {}

EConfigurationError::EConfigurationError(std::string message)
    : Exception("EConfigurationError", std::move(message)) {}

}  // namespace dorvane

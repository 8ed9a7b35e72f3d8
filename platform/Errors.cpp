#include "platform/Errors.h"

#include <utility>

namespace dorvane {

Exception::Exception(std::string className, std::string message)
    : className_(std::move(className)), message_(std::move(message)) {}

void Exception::setSystemCause(std::string hostPath, std::string reason) {
    hostPath_ = std::move(hostPath);
    systemReason_ = std::move(reason);
}

std::string EInOutError::messageFor(int errorCode) {
    switch (errorCode) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(errorCode);
    }
}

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

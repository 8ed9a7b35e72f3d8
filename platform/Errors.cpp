#include "platform/Errors.h"

#include <utility>

namespace dorvane {

Exception::Exception(std::string className, std::string message)
    : className_(std::move(className)), message_(std::move(message)) {}

std::string EInOutError::messageFor(int errorCode) {
    switch (errorCode) {
    case error_code::FileNotFound: return "File not found";
    case error_code::PathNotFound: return "Invalid filename";
    case error_code::TooManyOpenFiles: return "Too many open files";
    case error_code::AccessDenied: return "File access denied";
    case error_code::ReadBeyondEndOfFile: return "Read beyond end of file";
    case error_code::DiskFull: return "Disk full";
    case error_code::InvalidNumericInput: return "Invalid numeric input";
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

EOutOfResources::EOutOfResources() : EOutOfResources("Unable to insert a line") {}

EOutOfResources::EOutOfResources(std::string message) : Exception("EOutOfResources", std::move(message)) {}

EConfigurationError::EConfigurationError(std::string message)
    : Exception("EConfigurationError", std::move(message)) {}

}  // namespace dorvane

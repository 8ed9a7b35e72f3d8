#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace dorvane {

// Every failure the program reports is one of these. Each carries the class name
// the user-facing error box and the tests refer to, and the message it shows.
class Exception : public std::exception {
public:
    Exception(std::string className, std::string message);
    virtual ~Exception() = default;

    const std::string& className() const noexcept { return className_; }
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    // Where the system said no, in the host's own form, and the system's reason: for a reader
    // who can act on them. The message, which the error box shows, stays as it is.
    const std::string& hostPath() const noexcept { return hostPath_; }
    const std::string& systemReason() const noexcept { return systemReason_; }
    void setSystemCause(std::string hostPath, std::string reason);

private:
    std::string className_;
    std::string message_;
    std::string hostPath_;
    std::string systemReason_;
};

// The error as raised, with the system's cause attached: throw withSystemCause(EWriteError(), ...).
template <typename Error>
Error withSystemCause(Error error, std::string hostPath, std::string reason) {
    error.setSystemCause(std::move(hostPath), std::move(reason));
    return error;
}

// A folder or drive that cannot be entered or read; the message follows the code.
class EInOutError : public Exception {
public:
    explicit EInOutError(int errorCode);
    int errorCode() const noexcept { return errorCode_; }
    static std::string messageFor(int errorCode);
    // Whether the code has a message of its own rather than the general "I/O error N".
    static bool hasOwnMessage(int errorCode);

private:
    int errorCode_;
};

class EStreamError : public Exception {
protected:
    using Exception::Exception;
};

class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(std::string_view path);
};

class EFilerError : public EStreamError {
protected:
    using EStreamError::EStreamError;
};

class EWriteError : public EFilerError {
public:
    EWriteError();
};

class EStringListError : public Exception {
public:
    explicit EStringListError(long long index);
};

class EOutOfResources : public Exception {
public:
    EOutOfResources();
    // A window, control or font the system would not make.
    explicit EOutOfResources(std::string message);
};

// A setting the program is started with cannot be read; the message names the setting and
// the part of it that is wrong. Raised while the program starts, before anything is walked.
class EConfigurationError : public Exception {
public:
    explicit EConfigurationError(std::string message);
};

// Windows error codes as the platform layer reports them on every system.
namespace error_code {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int InvalidDrive = 15;
inline constexpr int NotReady = 21;
inline constexpr int SharingViolation = 32;
inline constexpr int FileExists = 80;
inline constexpr int NotEnoughMemory = 8;
inline constexpr int BadNetworkPath = 53;
inline constexpr int InvalidName = 123;
inline constexpr int FilenameTooLong = 206;
inline constexpr int DirectoryExpected = 267;
inline constexpr int IoDevice = 1117;
inline constexpr int CannotResolveFilename = 1921;

// The run-time library's own I/O results, which the I/O error's message also names.
inline constexpr int ReadBeyondEndOfFile = 100;
inline constexpr int DiskFull = 101;
inline constexpr int InvalidNumericInput = 106;

// The answers for a folder that is not there (any more): missing, or a file in its place.
inline constexpr bool namesMissingFolder(int code) {
    return code == FileNotFound || code == PathNotFound || code == DirectoryExpected;
}
}  // namespace error_code

}  // namespace dorvane

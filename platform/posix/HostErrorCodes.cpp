#include "platform/posix/HostErrorCodes.h"

#include "platform/Errors.h"

#include <cerrno>

namespace dorvane::platform {

int windowsCodeFor(int hostError, bool onLastName, bool rootPresent) {
    // Nothing below a root can be reached without it, so it is looked at only once a call has failed.
    if (!rootPresent) return error_code::NotReady;
    switch (hostError) {
    case ENOENT: return onLastName ? error_code::FileNotFound : error_code::PathNotFound;
    // A file, or a link the rule does not follow, where a folder was named.
    case ENOTDIR: return onLastName ? error_code::DirectoryExpected : error_code::PathNotFound;
    case EACCES:
    case EPERM: return error_code::AccessDenied;
    case ENAMETOOLONG: return error_code::FilenameTooLong;
    case ELOOP: return error_code::CannotResolveFilename;
    case EMFILE:
    case ENFILE: return error_code::TooManyOpenFiles;
    case EIO: return error_code::IoDevice;
    case ENOMEM: return error_code::NotEnoughMemory;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ENXIO:
    case ENODEV: return error_code::NotReady;
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTDOWN:
    case EHOSTUNREACH: return error_code::BadNetworkPath;
    default:
        // Passed through as "I/O error N"; a number that would show another code's message
        // becomes the general device error instead.
        return EInOutError::hasOwnMessage(hostError) ? error_code::IoDevice : hostError;
    }
}

}  // namespace dorvane::platform

#pragma once

namespace dorvane::platform {

// The one translation of a host error number into a Windows error code, for a call that failed
// with hostError on the last name of the folder it went for (onLastName) or on one above it. A
// missing root is a volume that is not there, like an empty CD drive.
int windowsCodeFor(int hostError, bool onLastName, bool rootPresent);

}  // namespace dorvane::platform

/*
 * Binds each field of SystemCalls to the Windows function it stands for, giving the table that
 * Win32FileSystem takes when no other is passed in.
 */
#include "platform/win32/SystemCalls.h"

#include <winnetwk.h>

namespace dorvane::platform {

SystemCalls SystemCalls::real() {
    // Value-initialised, so a field left unassigned here is a null pointer rather than an
    // indeterminate one.
    SystemCalls calls{};
    calls.getLogicalDrives = ::GetLogicalDrives;
    calls.getDriveType = ::GetDriveTypeW;
    calls.getVolumeInformation = ::GetVolumeInformationW;
    // This field is declared with an explicit pointer type rather than decltype, but it takes
    // WNetGetConnectionW as it is.
    calls.wnetGetConnection = ::WNetGetConnectionW;
    calls.setErrorMode = ::SetErrorMode;
    calls.setCurrentDirectory = ::SetCurrentDirectoryW;
    calls.getCurrentDirectory = ::GetCurrentDirectoryW;
    calls.setEnvironmentVariable = ::SetEnvironmentVariableW;
    calls.getEnvironmentVariable = ::GetEnvironmentVariableW;
    calls.findFirstFile = ::FindFirstFileW;
    calls.findNextFile = ::FindNextFileW;
    calls.findClose = ::FindClose;
    calls.getFileAttributes = ::GetFileAttributesW;
    calls.getFullPathName = ::GetFullPathNameW;
    calls.createFile = ::CreateFileW;
    calls.getFileSize = ::GetFileSizeEx;
    calls.readFile = ::ReadFile;
    calls.writeFile = ::WriteFile;
    calls.setFilePointer = ::SetFilePointerEx;
    calls.setEndOfFile = ::SetEndOfFile;
    calls.closeHandle = ::CloseHandle;
    calls.readDirectoryChanges = ::ReadDirectoryChangesW;
    calls.getOverlappedResult = ::GetOverlappedResult;
    calls.waitForSingleObject = ::WaitForSingleObject;
    calls.createEvent = ::CreateEventW;
    calls.cancelIo = ::CancelIoEx;
    calls.setFileAttributes = ::SetFileAttributesW;
    calls.moveFile = ::MoveFileExW;
    calls.deleteFile = ::DeleteFileW;
    calls.getSecurityInfo = ::GetSecurityInfo;
    // Both openFolder and createFile point at CreateFileW; being separate fields, a test can make
    // the opening of the current path's folders fail without touching any other open.
    calls.openFolder = ::CreateFileW;
    calls.getFileInformation = ::GetFileInformationByHandle;
    return calls;
}

}  // namespace dorvane::platform

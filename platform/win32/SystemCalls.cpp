#include "platform/win32/SystemCalls.h"

#include <winnetwk.h>

namespace dorvane::platform {

SystemCalls SystemCalls::real() {
    SystemCalls calls{};
    calls.getLogicalDrives = ::GetLogicalDrives;
    calls.getDriveType = ::GetDriveTypeA;
    calls.getVolumeInformation = ::GetVolumeInformationA;
    calls.wnetGetConnection = ::WNetGetConnectionA;
    calls.setErrorMode = ::SetErrorMode;
    calls.setCurrentDirectory = ::SetCurrentDirectoryA;
    calls.getCurrentDirectory = ::GetCurrentDirectoryA;
    calls.setEnvironmentVariable = ::SetEnvironmentVariableA;
    calls.getEnvironmentVariable = ::GetEnvironmentVariableA;
    calls.findFirstFile = ::FindFirstFileA;
    calls.findNextFile = ::FindNextFileA;
    calls.findClose = ::FindClose;
    calls.getFileAttributes = ::GetFileAttributesA;
    calls.getFullPathName = ::GetFullPathNameA;
    calls.createFile = ::CreateFileA;
    calls.getFileSize = ::GetFileSizeEx;
    calls.readFile = ::ReadFile;
    calls.writeFile = ::WriteFile;
    calls.setFilePointer = ::SetFilePointerEx;
    calls.setEndOfFile = ::SetEndOfFile;
    calls.closeHandle = ::CloseHandle;
    calls.setFileAttributes = ::SetFileAttributesA;
    calls.moveFile = ::MoveFileExA;
    calls.deleteFile = ::DeleteFileA;
    calls.getSecurityInfo = ::GetSecurityInfo;
    return calls;
}

}  // namespace dorvane::platform

#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <aclapi.h>

namespace dorvane::platform {

// Every system call Win32FileSystem makes goes through one of these, so a test can make a
// particular call fail or answer for a device the test machine does not have. Each field has
// the type of the ANSI function it stands for; a replacement reports failure as that function
// does, through its result and SetLastError.
struct SystemCalls {
    decltype(&::GetLogicalDrives) getLogicalDrives;
    decltype(&::GetDriveTypeA) getDriveType;
    decltype(&::GetVolumeInformationA) getVolumeInformation;
    DWORD(WINAPI* wnetGetConnection)(LPCSTR localName, LPSTR remoteName, LPDWORD length);
    decltype(&::SetErrorMode) setErrorMode;
    decltype(&::SetCurrentDirectoryA) setCurrentDirectory;
    decltype(&::GetCurrentDirectoryA) getCurrentDirectory;
    decltype(&::SetEnvironmentVariableA) setEnvironmentVariable;
    decltype(&::GetEnvironmentVariableA) getEnvironmentVariable;
    decltype(&::FindFirstFileA) findFirstFile;
    decltype(&::FindNextFileA) findNextFile;
    decltype(&::FindClose) findClose;
    decltype(&::GetFileAttributesA) getFileAttributes;
    decltype(&::GetFullPathNameA) getFullPathName;
    decltype(&::CreateFileA) createFile;
    decltype(&::GetFileSizeEx) getFileSize;
    decltype(&::ReadFile) readFile;
    decltype(&::WriteFile) writeFile;
    decltype(&::SetFilePointerEx) setFilePointer;
    decltype(&::SetEndOfFile) setEndOfFile;
    decltype(&::CloseHandle) closeHandle;
    decltype(&::SetFileAttributesA) setFileAttributes;
    decltype(&::MoveFileExA) moveFile;
    decltype(&::DeleteFileA) deleteFile;
    decltype(&::GetSecurityInfo) getSecurityInfo;

    // The system's own functions.
    static SystemCalls real();
};

}  // namespace dorvane::platform

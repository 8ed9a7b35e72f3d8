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
// the type of the wide function it stands for (names are UTF-16 here, UTF-8 above this layer);
// a replacement reports failure as that function does, through its result and SetLastError.
struct SystemCalls {
    decltype(&::GetLogicalDrives) getLogicalDrives;
    decltype(&::GetDriveTypeW) getDriveType;
    decltype(&::GetVolumeInformationW) getVolumeInformation;
    DWORD(WINAPI* wnetGetConnection)(LPCWSTR localName, LPWSTR remoteName, LPDWORD length);
    decltype(&::SetErrorMode) setErrorMode;
    decltype(&::SetCurrentDirectoryW) setCurrentDirectory;
    decltype(&::GetCurrentDirectoryW) getCurrentDirectory;
    decltype(&::SetEnvironmentVariableW) setEnvironmentVariable;
    decltype(&::GetEnvironmentVariableW) getEnvironmentVariable;
    decltype(&::FindFirstFileW) findFirstFile;
    decltype(&::FindNextFileW) findNextFile;
    decltype(&::FindClose) findClose;
    decltype(&::GetFileAttributesW) getFileAttributes;
    decltype(&::GetFullPathNameW) getFullPathName;
    decltype(&::CreateFileW) createFile;
    decltype(&::GetFileSizeEx) getFileSize;
    decltype(&::ReadFile) readFile;
    decltype(&::WriteFile) writeFile;
    decltype(&::SetFilePointerEx) setFilePointer;
    decltype(&::SetEndOfFile) setEndOfFile;
    decltype(&::CloseHandle) closeHandle;
    decltype(&::SetFileAttributesW) setFileAttributes;
    decltype(&::MoveFileExW) moveFile;
    decltype(&::DeleteFileW) deleteFile;
    decltype(&::GetSecurityInfo) getSecurityInfo;
    // The folders of the current path, held open while the program is inside them.
    decltype(&::CreateFileW) openFolder;
    decltype(&::GetFileInformationByHandle) getFileInformation;

    // What watching a folder for changes takes (Win32FolderWatch).
    decltype(&::ReadDirectoryChangesW) readDirectoryChanges;
    decltype(&::GetOverlappedResult) getOverlappedResult;
    decltype(&::WaitForSingleObject) waitForSingleObject;
    decltype(&::CreateEventW) createEvent;
    decltype(&::CancelIoEx) cancelIo;

    // The system's own functions.
    static SystemCalls real();
};

}  // namespace dorvane::platform

#pragma once

#include "platform/win32/SystemCalls.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace dorvane::testing {

// A stand-in Windows for the calls of the Win32 layer: drives and volumes the test machine
// does not have, search results, and file calls that fail as the test asks. One per process.
struct FakeSystem {
    struct Drive {
        char letter;
        UINT type;
        bool volumeReadable = true;
        std::string label = {};
        DWORD flags = 0;
        std::string networkName = {};
        bool present = true;  // its bit in GetLogicalDrives
    };
    struct Entry {
        std::string name;  // UTF-8, given to the caller as UTF-16
        DWORD attributes;
        std::wstring wideName = {};  // when set, given as it is instead of the name
    };
    struct CreateCall {
        std::string path;
        DWORD access, share, creation, flags;
        bool security, hint;
    };

    std::vector<Drive> drives;
    UINT errorMode = 0;
    std::vector<std::string> volumeReads;  // the roots, in order
    std::vector<UINT> errorModeAtVolumeReads;
    std::vector<UINT> errorModeAtEnters;
    std::vector<std::string> connectionQueries;
    std::string currentFolder;  // when set, GetCurrentDirectoryW reports it
    DWORD enterError = 0;      // when set, SetCurrentDirectoryW and the folders' opening fail with it
    std::vector<std::string> heldFolders;  // the folders opened to be held, in order
    std::map<HANDLE, std::string> heldHandles;
    std::string reparsePointFolder;  // a held folder reported as a reparse point

    std::vector<std::string> searches;
    std::vector<Entry> entries;
    DWORD searchError = 0;  // FindFirstFileW's error when set
    DWORD endError = ERROR_NO_MORE_FILES;
    std::size_t nextEntry = 0;
    int searchesClosed = 0;

    // One file may stand at the name; it opens as the handle the log calls "old", the file a
    // save makes beside it as "temp". The log holds each file call with its arguments, the
    // path of the file made beside written as "<temp>".
    std::string fullPathAnswer;  // GetFullPathNameW's answer when set, else the path itself
    DWORD attributesAtName = INVALID_FILE_ATTRIBUTES;
    DWORD attributesError = ERROR_FILE_NOT_FOUND;  // when attributesAtName is INVALID_FILE_ATTRIBUTES
    std::vector<std::string> attributeQueries;
    std::string bytesAtName;
    std::vector<CreateCall> creates;
    DWORD openError = 0;       // CreateFileW's error for the file at the name
    DWORD temporaryError = 0;  // CreateFileW's error for a new file
    std::string temporaryPath;
    std::size_t readOffset = 0;
    std::vector<DWORD> writeRequests;
    DWORD writeLimit = MAXDWORD;  // the most one WriteFile writes
    bool writeFails = false;
    bool temporaryCloseFails = false;
    bool setAttributesFails = false;
    DWORD moveError = 0;
    // Who owns every reparse point asked about: this process's user unless set.
    bool reparsePointsOfAnotherUser = false;
    std::vector<std::string> log;
};

// The fake's state, fresh for each test after resetFakeSystem().
FakeSystem& fakeSystem();
void resetFakeSystem();

// The real calls with every one the fake answers replaced; the current folder stays real
// unless the fake is told a current folder or an error for entering.
platform::SystemCalls fakeCalls();

// Whether the tests run under Wine, whose mount manager the mapped drives use.
bool underWine();

}  // namespace dorvane::testing

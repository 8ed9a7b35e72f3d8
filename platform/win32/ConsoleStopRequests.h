#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace dorvane::platform {

// What a program stopped from its console must not leave behind: the temporary file a save
// has made but not yet put in place. Windows runs a console's control handler on a thread of
// its own while the program goes on, so the save and the handler take turns under one lock:
// the save holds it while it makes, closes or gives up its file, the handler while it removes
// the file and ends the program.
class ConsoleStopRequests {
public:
    // Hands each of Ctrl+C, Ctrl+Break, a closed console, a logoff and a shutdown to stop().
    static void watch(std::string_view program);
    static bool watched();

    // The file a save writes, open with DELETE access; a stop marks it to go when the handle
    // closes, which ending the program does.
    static void holdSaveInProgress(HANDLE file, std::wstring path);
    // The save closed its file; a stop removes it by name until it is released.
    static void saveInProgressClosed();
    static void releaseSaveInProgress();

    static void noteFolderReached(std::string_view folder);

    // Keeps a stop waiting while it lives, for the steps of a save a stop must not cut in half.
    class Held {
    public:
        Held();
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    };

private:
    static BOOL WINAPI stop(DWORD event);
};

}  // namespace dorvane::platform

/*
 * Starts the Win32 form window over a temporary tree and lets tests drive it through its message
 * queue. The constructor maps the tree's root as drive M unless other drives are given, starts the
 * form in the chosen folder, attaches the view, shows it and handles the waiting messages; the
 * destructor destroys the windows. closeNextBox reads and dismisses a message box from a thread
 * timer, and reaches its result through two file-scope variables that are set only while opensBox
 * runs.
 */
#include "tests/win32/WindowFixture.h"

#include "platform/WideText.h"

#include <stdexcept>

namespace dorvane::testing {

WindowFixture::WindowFixture(const TempTree& tree, std::vector<MappedDrive> drives, int showCommand,
                             const std::string& startFolder)
    : view_(std::make_unique<win32::Win32FormWindow>(GetModuleHandleA(nullptr))) {
    if (drives.empty()) drives = {{'M', tree.root()}};
    started_ = form::startForm(
        *view_, [&] { return fileSystemWithDrives(drives, tree.path(startFolder)); },
        [this](form::Tdorvf& form) { view_->attach(form); });
    // A start that fails leaves form null; throwing with failureClass makes the test fail with the
    // reason instead of dereferencing null later.
    if (!started_.form) throw std::runtime_error("the window did not start: " + started_.failureClass);
    view_->show(showCommand);
    pump();
}

WindowFixture::~WindowFixture() { view_->destroyWindows(); }

void WindowFixture::sendKey(form::ControlId focused, UINT message, WPARAM key) {
    SetFocus(control(focused));
    // Bit 29 of lParam is the context code that marks Alt as held, which system-key messages
    // carry. The message is posted, not sent, so it goes through the queue and the window's own
    // key handling.
    PostMessageA(control(focused), message, key, message == WM_SYSCHAR || message == WM_SYSKEYDOWN ? 1 << 29 : 0);
    pump();
}

bool WindowFixture::pumpUntil(const std::function<bool()>& condition) {
    // The condition is checked after each pump for up to 5000 ms; between checks the wait ends
    // after 50 ms or as soon as input arrives.
    const ULONGLONG deadline = GetTickCount64() + 5000;
    for (;;) {
        pump();
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

std::string windowText(HWND window) {
    // One more character for the terminating null; the string is then cut to the count
    // GetWindowTextW copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return platform::utf8Text(text);
}

namespace {

HWND watchedMainWindow = nullptr;
SeenBox* seen = nullptr;

// Message boxes are dialogs of the system's class "#32770"; their text is the static 0xFFFF.
BOOL CALLBACK findBox(HWND window, LPARAM found) {
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The box's modal loop dispatches this thread timer every 20 ms. Until a visible box exists it
// does nothing; then it stops the timer, records what the box shows and whether the main window is
// enabled, and posts OK to close it.
void CALLBACK readAndCloseBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
    if (!box || !seen) return;
    KillTimer(nullptr, timer);
    seen->shown = true;
    seen->caption = windowText(box);
    seen->text = windowText(GetDlgItem(box, 0xFFFF));
    seen->owner = GetWindow(box, GW_OWNER);
    seen->mainWindowEnabled = watchedMainWindow && IsWindowEnabled(watchedMainWindow);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

SeenBox closeNextBox(HWND mainWindow, const std::function<void()>& opensBox) {
    SeenBox box;
    seen = &box;
    watchedMainWindow = mainWindow;
    // The timer is set before opensBox, because opensBox returns only after the box has closed.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, readAndCloseBox);
    opensBox();
    KillTimer(nullptr, timer);
    seen = nullptr;
    return box;
}

}  // namespace dorvane::testing

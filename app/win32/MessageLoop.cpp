#include "app/win32/MessageLoop.h"

namespace dorvane::win32 {

void MessageLoop::run() {
    while (!terminated_) {
        MSG message{};
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // 0 is the quit request; -1 a queue that cannot be read, which no later call mends.
        if (got == 0 || got == -1) {
            terminated_ = true;
            break;
        }
        deliver(message);
    }
}

void MessageLoop::processPending() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            terminated_ = true;
            continue;
        }
        deliver(message);
    }
}

void MessageLoop::deliver(const MSG& message) {
    if (preview_ && preview_(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace dorvane::win32

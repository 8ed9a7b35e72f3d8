/*
 * Starts the program: it builds the Win32 window object, and if that throws it shows a startup
 * failure box and returns 1. Otherwise startForm attaches the form to the view, and the window is
 * shown, run, and then has its windows destroyed.
 */
#include "app/form/ErrorMessageText.h"
#include "app/form/FormStartup.h"
#include "app/win32/ErrorBoxes.h"
#include "app/win32/Win32FormWindow.h"
#include "platform/Errors.h"

#include <windows.h>

#include <memory>

// The command line is not read; the show command is the one thing taken from the start.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    using namespace dorvane;
    std::unique_ptr<win32::Win32FormWindow> view;
    try {
        view = std::make_unique<win32::Win32FormWindow>(instance);
    } catch (const Exception& error) {
        win32::showStartupFailureBox(form::startupFailureText(error.className(), error.message()));
        return 1;
    }

    form::StartedForm started = form::startForm(*view, form::thisMachine,
                                                [&view](form::Tdorvf& form) { view->attach(form); });
    // A form that did not start ends the program with 1 before any window is shown.
    if (!started.form) return 1;
    view->show(showCommand);
    view->run();
    view->destroyWindows();
    return 0;
}

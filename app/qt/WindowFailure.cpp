// SPDX-License-Identifier: MIT
#include "app/qt/WindowFailure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dorvane::qtskin {
namespace {

// One Qt message kept back while a guard is installed; its category is copied into bytes it owns,
// so the pointer in the logging context is not kept.
struct HeldMessage {
    QtMsgType type;
    QString text;
    QByteArray category;
};

// The handler that was in place before the guard. The destructor puts it back and hands it the
// held messages.
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

// True only when the variable exists and is non-empty, so an empty DISPLAY counts as unset.
bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != 0;
}

// The platform plugin says first what went wrong ("could not connect to display :1"); its
// fatal message after that only tells people to reinstall.
void holdOrExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Messages that are not fatal are only stored. They reach the previous handler, or standard
    // error, when the guard is destroyed.
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, text, QByteArray(context.category ? context.category : "")});
        return;
    }
    // Only first lines are used. The first held message with a category starting "qt.qpa" replaces
    // the fatal text as the reason.
    QString reason = text.section('\n', 0, 0);
    for (const HeldMessage& held : heldMessages)
        if (held.category.startsWith("qt.qpa")) {
            reason = held.text.section('\n', 0, 0);
            break;
        }
    reportNoWindow(reason.toStdString());
    // _Exit ends the process at once, without destructors or atexit handlers, so Qt never reaches
    // its abort.
    std::_Exit(1);
}

}  // namespace

std::string missingDisplayReason() {
    // Any one of the three being non-empty gives an empty reason, so the window is tried.
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return {};
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

void reportNoWindow(const std::string& reason) {
    std::fprintf(stderr,
                 "dorvane: cannot open the window: %s\n"
                 "Without a display, give a command, as in 'dorvane list-all FOLDER'; see 'dorvane --help'.\n",
                 reason.c_str());
    std::fflush(stderr);
}

// The previous handler lives in file-level state, which the destructor restores.
WindowFailureGuard::WindowFailureGuard() { previousHandler = qInstallMessageHandler(holdOrExit); }

WindowFailureGuard::~WindowFailureGuard() {
    qInstallMessageHandler(previousHandler);
    // Replayed in arrival order, each with a context that carries only its category.
    for (const HeldMessage& held : heldMessages) {
        QMessageLogContext context;
        context.category = held.category.constData();
        if (previousHandler)
            previousHandler(held.type, context, held.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(held.text));
    }
    // Emptied so that a later guard starts with nothing held.
    heldMessages.clear();
}

}  // namespace dorvane::qtskin

#include "tests/app/XServer.h"

#include <QStandardPaths>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace dorvane::testing {
namespace {

constexpr int Attempts = 400;
constexpr int PauseMilliseconds = 50;

Display* asDisplay(void* display) { return static_cast<Display*>(display); }

}  // namespace

XServer::XServer() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted() || !server_.waitForReadyRead(20000)) return;
    name_ = ":" + QString::fromLatin1(server_.readLine().trimmed());
    display_ = XOpenDisplay(name_.toLatin1().constData());
}

XServer::~XServer() {
    if (display_) XCloseDisplay(asDisplay(display_));
    server_.terminate();
    server_.waitForFinished();
}

std::optional<XServer::WindowId> XServer::waitForWindow(const QString& caption) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (auto window = findWindow(caption)) return window;
        QTest::qWait(PauseMilliseconds);
    }
    return std::nullopt;
}

bool XServer::waitForCaption(WindowId window, const QString& caption) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (utf8Caption(window) == caption) return true;
        QTest::qWait(PauseMilliseconds);
    }
    return false;
}

QString XServer::utf8Caption(WindowId window) {
    return QString::fromUtf8(property(window, "_NET_WM_NAME", "UTF8_STRING"));
}

QString XServer::plainCaption(WindowId window) { return QString::fromLatin1(property(window, "WM_NAME", "STRING")); }

QRect XServer::geometry(WindowId window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(asDisplay(display_), window, &attributes);
    return {attributes.x, attributes.y, attributes.width, attributes.height};
}

QSize XServer::iconSize(WindowId window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QSize size;
    Display* display = asDisplay(display_);
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        count == 2) {
        // Format-32 properties come as longs, whatever the size of a long.
        const auto* values = reinterpret_cast<const long*>(data);
        size = QSize(static_cast<int>(values[0]), static_cast<int>(values[1]));
    }
    if (data) XFree(data);
    return size;
}

void XServer::askToClose(WindowId window) {
    Display* display = asDisplay(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

std::optional<XServer::WindowId> XServer::findWindow(const QString& caption) {
    Display* display = asDisplay(display_);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<WindowId> found;
    if (XQueryTree(display, XDefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                utf8Caption(children[i]) == caption)
                found = children[i];
        }
    }
    if (children) XFree(children);
    return found;
}

QByteArray XServer::property(WindowId window, const char* name, const char* type) {
    Display* display = asDisplay(display_);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QByteArray value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           XInternAtom(display, type, False), &actualType, &format, &count, &after, &data) == Success &&
        data)
        value = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    if (data) XFree(data);
    return value;
}

}  // namespace dorvane::testing

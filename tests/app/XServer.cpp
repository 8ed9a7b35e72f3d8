/*
 * Runs a private virtual X server for the window tests and inspects its windows through Xlib. The
 * constructor starts Xvfb, learns the display name it prints, opens a Display on it and, unless
 * asked for none, starts a window manager in a scratch home, waiting until the manager announces
 * itself on the root window; any failure leaves display_ null. The query methods read window
 * properties through propertyIfPresent, positions through XGetWindowAttributes and
 * XTranslateCoordinates, and pixels through XGetImage on the root window. The waitFor methods poll
 * these with waitUntil, processing Qt events between tries.
 */
#include "tests/app/XServer.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dorvane::testing {
namespace {

// Polling gives up after 400 tries 50 ms apart, about 20 seconds in all.
constexpr int Attempts = 400;
constexpr int PauseMilliseconds = 50;

Display* asDisplay(void* display) { return static_cast<Display*>(display); }

// qWait processes Qt events between tries, so the tested window keeps running while it is polled;
// the result is true as soon as the condition holds and false once every attempt fails.
template <typename Condition>
bool waitUntil(Condition condition) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (condition()) return true;
        QTest::qWait(PauseMilliseconds);
    }
    return false;
}

}  // namespace

XServer::XServer(WindowManager manager) {
    // Without Xvfb on the path the object keeps no display and an empty name.
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
    // -displayfd 1 lets the server choose a free display and write its number on standard output;
    // -nolisten tcp keeps it to local connections.
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted() || !server_.waitForReadyRead(20000)) return;
    // A printed number such as 3 becomes the display name ":3".
    name_ = ":" + QString::fromLatin1(server_.readLine().trimmed());
    display_ = XOpenDisplay(name_.toLatin1().constData());
    // If the window manager does not come up, the display is closed, so the server counts as
    // unusable.
    if (display_ && !startWindowManager(manager)) {
        XCloseDisplay(asDisplay(display_));
        display_ = nullptr;
    }
}

XServer::~XServer() {
    // The display is closed before the window manager and server processes are stopped.
    if (display_) XCloseDisplay(asDisplay(display_));
    windowManager_.terminate();
    windowManager_.waitForFinished();
    server_.terminate();
    server_.waitForFinished();
}

QProcessEnvironment XServer::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", name_);
    return environment;
}

bool XServer::startWindowManager(WindowManager manager) {
    // Absent asks for no window manager, which counts as success.
    if (manager == WindowManager::Absent) return true;
    if (QStandardPaths::findExecutable("openbox").isEmpty() || !windowManagerHome_.isValid()) return false;
    // An empty home of its own, so the user's settings do not change what the tests see.
    QProcessEnvironment environment = this->environment();
    environment.insert("HOME", windowManagerHome_.path());
    environment.insert("XDG_CONFIG_HOME", windowManagerHome_.path());
    environment.insert("XDG_CACHE_HOME", windowManagerHome_.path());
    windowManager_.setProcessEnvironment(environment);
    QStringList arguments{"--sm-disable"};
    // The tall-title variant writes a configuration that sets 40-point title fonts for active and
    // inactive windows and passes it with --config-file.
    if (manager == WindowManager::OpenboxTallTitle) {
        QFile settings(windowManagerHome_.filePath("rc.xml"));
        if (!settings.open(QIODevice::WriteOnly)) return false;
        settings.write(R"(<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><theme>
<font place="ActiveWindow"><name>DejaVu Sans</name><size>40</size></font>
<font place="InactiveWindow"><name>DejaVu Sans</name><size>40</size></font>
</theme></openbox_config>
)");
        settings.close();
        arguments << "--config-file" << settings.fileName();
    }
    windowManager_.start("openbox", arguments);
    if (!windowManager_.waitForStarted()) return false;
    Display* display = asDisplay(display_);
    const Window root = XDefaultRootWindow(display);
    // The manager is ready once the root window carries _NET_SUPPORTING_WM_CHECK and its process
    // is still running; a manager that exits early fails the wait.
    return waitUntil([&] {
        return propertyIfPresent(root, "_NET_SUPPORTING_WM_CHECK", "WINDOW").has_value() &&
               windowManager_.state() == QProcess::Running;
    });
}

std::optional<XServer::WindowId> XServer::waitForWindow(const QString& caption) {
    std::optional<WindowId> window;
    // Polls for a viewable child of the root with that caption; an empty result after about 20
    // seconds.
    waitUntil([&] { return (window = findWindow(caption)).has_value(); });
    return window;
}

bool XServer::waitForCaption(WindowId window, const QString& caption) {
    return waitUntil([&] { return utf8Caption(window) == caption; });
}

bool XServer::waitForFrame(WindowId window) {
    return waitUntil([&] { return propertyIfPresent(window, "_NET_FRAME_EXTENTS", "CARDINAL").has_value(); });
}

// Waits for frame extents and for the window to become the active one, then grabs the frame until
// two grabs in a row are equal and returns that image; nullopt when any stage times out.
std::optional<QImage> XServer::waitForSettledFrame(WindowId window) {
    Display* display = asDisplay(display_);
    const auto active = [&] {
        // _NET_ACTIVE_WINDOW holds one format-32 item, so a match is exactly one long equal to the
        // window id.
        const QByteArray id = property(XDefaultRootWindow(display), "_NET_ACTIVE_WINDOW", "WINDOW");
        return id.size() == static_cast<qsizetype>(sizeof(long)) &&
               *reinterpret_cast<const long*>(id.constData()) == static_cast<long>(window);
    };
    if (!waitForFrame(window) || !waitUntil(active)) return std::nullopt;
    QImage last;
    std::optional<QImage> settled;
    waitUntil([&] {
        QImage now = grab(frameGeometry(window));
        if (!now.isNull() && now == last) settled = now;
        last = std::move(now);
        return settled.has_value();
    });
    return settled;
}

QString XServer::utf8Caption(WindowId window) {
    return QString::fromUtf8(property(window, "_NET_WM_NAME", "UTF8_STRING"));
}

QString XServer::plainCaption(WindowId window) { return QString::fromLatin1(property(window, "WM_NAME", "STRING")); }

QString XServer::utf8IconName(WindowId window) {
    return QString::fromUtf8(property(window, "_NET_WM_ICON_NAME", "UTF8_STRING"));
}

// Unlike the other caption readers, this one tells an absent WM_ICON_NAME apart from an empty one.
std::optional<QString> XServer::plainIconName(WindowId window) {
    const auto value = propertyIfPresent(window, "WM_ICON_NAME", "STRING");
    if (!value) return std::nullopt;
    return QString::fromLatin1(*value);
}

QRect XServer::geometry(WindowId window) {
    XWindowAttributes attributes{};
    // The position is relative to the window's parent; rootGeometry gives root coordinates
    // instead.
    XGetWindowAttributes(asDisplay(display_), window, &attributes);
    return {attributes.x, attributes.y, attributes.width, attributes.height};
}

QRect XServer::rootGeometry(WindowId window) {
    Display* display = asDisplay(display_);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translating the window's origin into the root window gives its position on screen.
    XTranslateCoordinates(display, window, XDefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

QRect XServer::frameGeometry(WindowId window) {
    QRect frame = rootGeometry(window);
    const QByteArray extents = property(window, "_NET_FRAME_EXTENTS", "CARDINAL");
    if (extents.size() == 4 * static_cast<qsizetype>(sizeof(long))) {
        // Format-32 properties come as longs, whatever the size of a long.
        const auto* sides = reinterpret_cast<const long*>(extents.constData());
        // The extents run left, right, top, bottom; for example 1,1,20,1 around a 100 by 100
        // window at 50,50 give x 49, y 30, width 102, height 121.
        frame.adjust(-static_cast<int>(sides[0]), -static_cast<int>(sides[2]), static_cast<int>(sides[1]),
                     static_cast<int>(sides[3]));
    }
    return frame;
}

QSize XServer::iconSize(WindowId window) {
    const QByteArray values = property(window, "_NET_WM_ICON", "CARDINAL");
    // _NET_WM_ICON starts with the width and height of its first icon; fewer than two items give
    // an empty size.
    if (values.size() < 2 * static_cast<qsizetype>(sizeof(long))) return {};
    const auto* numbers = reinterpret_cast<const long*>(values.constData());
    return QSize(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]));
}

QStringList XServer::atomNames(WindowId window, const char* name) {
    Display* display = asDisplay(display_);
    const QByteArray values = property(window, name, "ATOM");
    const auto* atoms = reinterpret_cast<const Atom*>(values.constData());
    QStringList names;
    // The count is the byte length over sizeof(Atom); an absent property gives an empty list.
    for (qsizetype i = 0; i < values.size() / static_cast<qsizetype>(sizeof(Atom)); ++i) {
        char* atomName = XGetAtomName(display, atoms[i]);
        names << QString::fromLatin1(atomName);
        XFree(atomName);
    }
    return names;
}

QImage XServer::grab(const QRect& area) {
    Display* display = asDisplay(display_);
    XImage* image = XGetImage(display, XDefaultRootWindow(display), area.x(), area.y(),
                              static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), AllPlanes,
                              ZPixmap);
    // A failed XGetImage gives a null image.
    if (!image) return {};
    QImage picture(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return picture;
}

// Sends WM_DELETE_WINDOW through WM_PROTOCOLS, as a close request from the window manager would,
// and flushes so the message leaves at once.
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
        // Only direct children of the root are scanned, stopping at the first viewable one whose
        // _NET_WM_NAME equals the caption.
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                utf8Caption(children[i]) == caption)
                found = children[i];
        }
    }
    // The child list from XQueryTree is released with XFree.
    if (children) XFree(children);
    return found;
}

QByteArray XServer::property(WindowId window, const char* name, const char* type) {
    // An absent property, or one of another type, reads as empty bytes.
    return propertyIfPresent(window, name, type).value_or(QByteArray());
}

std::optional<QByteArray> XServer::propertyIfPresent(WindowId window, const char* name, const char* type) {
    Display* display = asDisplay(display_);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<QByteArray> value;
    const Atom wanted = XInternAtom(display, type, False);
    // Reads from offset 0 up to 65536 units of 32 bits; a property of another type leaves
    // actualType different, and the value stays empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 65536, False, wanted,
                           &actualType, &format, &count, &after, &data) == Success &&
        actualType == wanted) {
        // Format-32 items are longs in memory, whatever the size of a long.
        const qsizetype itemSize = format == 32 ? static_cast<qsizetype>(sizeof(long)) : format / 8;
        // The byte length is the item count times the item size, so 8-bit data gives one byte per
        // item.
        value = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count) * itemSize);
    }
    // data is freed even when the type did not match, since Xlib can still hand back a buffer.
    if (data) XFree(data);
    return value;
}

}  // namespace dorvane::testing

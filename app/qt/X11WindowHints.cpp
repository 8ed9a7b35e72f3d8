/*
 * Sets X11 window properties that Qt does not set, by talking to the X server over the xcb
 * connection Qt already holds. Each public call first asks the application for that connection and
 * returns at once when there is none, as on other platforms. Replies are awaited with blocking
 * calls and freed through FreeReply, and each change is flushed so it reaches the server without
 * waiting for Qt's next flush. The window manager is named by the _NET_WM_NAME property of the
 * window that the root's _NET_SUPPORTING_WM_CHECK property points to.
 */
#include "app/qt/X11WindowHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace dorvane::qtskin {
namespace {

// xcb hands replies out in malloc'd memory, so unique_ptr releases them with free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    if (!reply) return xcb_atom_t{XCB_ATOM_NONE};
    return reply->atom;
}

std::optional<QByteArray> propertyOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type) {
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->type != type) return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The name the running window manager gives itself on its check window.
QByteArray windowManagerName(xcb_connection_t* connection) {
    // Only the first screen's root window is consulted.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto check =
        propertyOf(connection, root, atomNamed(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    // The property must hold exactly one window id. Anything else gives an empty name, as for no
    // manager.
    if (!check || check->size() != static_cast<qsizetype>(sizeof(xcb_window_t))) return {};
    xcb_window_t checkWindow = 0;
    std::memcpy(&checkWindow, check->constData(), sizeof checkWindow);
    return propertyOf(connection, checkWindow, atomNamed(connection, "_NET_WM_NAME"),
                      atomNamed(connection, "UTF8_STRING"))
        .value_or(QByteArray());
}

}  // namespace

void writeX11IconName(QWidget& window, const QString& iconName) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return;
    // STRING properties are Latin-1.
    const QByteArray latin1 = iconName.toLatin1();
    // Format 8 with the length in bytes. Any earlier icon name is replaced.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, static_cast<uint32_t>(latin1.size()),
                        latin1.constData());
    xcb_flush(connection);
}

void offerOnlyCloseOnOpenbox(QWidget& box) {
    xcb_connection_t* connection = x11Connection();
    // Compared byte for byte with "Openbox". Any other manager, or none found, leaves the box's
    // type unchanged.
    if (!connection || windowManagerName(connection) != "Openbox") return;
    const xcb_atom_t toolbar = atomNamed(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    // Format 32 with one element: the type list becomes just the toolbar atom, replacing whatever
    // types were set before.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(box.winId()),
                        atomNamed(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &toolbar);
    xcb_flush(connection);
}

}  // namespace dorvane::qtskin

#pragma once

#include <QProcess>
#include <QRect>
#include <QString>

#include <optional>

namespace dorvane::testing {

// A private Xvfb server for running the real program, seen through Xlib: its top-level windows
// by caption, their properties, and the close request a window manager would send.
class XServer {
public:
    using WindowId = unsigned long;

    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return display_ != nullptr; }
    const QString& name() const { return name_; }

    // The mapped top-level window whose UTF-8 caption is exactly this, once it shows up.
    std::optional<WindowId> waitForWindow(const QString& caption);
    bool waitForCaption(WindowId window, const QString& caption);

    QString utf8Caption(WindowId window);   // _NET_WM_NAME
    QString plainCaption(WindowId window);  // WM_NAME
    QRect geometry(WindowId window);
    QSize iconSize(WindowId window);  // of the first picture in _NET_WM_ICON

    // What a window manager sends for the close box, the system menu's Close or Alt+F4.
    void askToClose(WindowId window);

private:
    std::optional<WindowId> findWindow(const QString& caption);
    QByteArray property(WindowId window, const char* name, const char* type);

    QProcess server_;
    QString name_;
    void* display_ = nullptr;
};

}  // namespace dorvane::testing

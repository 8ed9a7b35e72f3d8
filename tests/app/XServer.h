#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace dorvane::testing {

// A private Xvfb server for running the real program, seen through Xlib: its top-level windows
// by caption, their properties, and the close request a window manager would send. With
// Openbox, that window manager runs on it too, on its stock settings; with OpenboxTallTitle its
// title bars use a font large enough to make them taller than a Windows caption.
class XServer {
public:
    using WindowId = unsigned long;
    enum class WindowManager { Absent, Openbox, OpenboxTallTitle };

    explicit XServer(WindowManager manager = WindowManager::Absent);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // The server is up, and so is the window manager when one was asked for.
    bool running() const { return display_ != nullptr; }
    const QString& name() const { return name_; }
    // The environment of a program run on this server.
    QProcessEnvironment environment() const;

    // The mapped top-level window whose UTF-8 caption is exactly this, once it shows up.
    std::optional<WindowId> waitForWindow(const QString& caption);
    bool waitForCaption(WindowId window, const QString& caption);
    // Once the window manager has framed the window; false when it does not in time.
    bool waitForFrame(WindowId window);
    // Once the window manager calls the window active, with its frame drawn the same twice in a row.
    std::optional<QImage> waitForSettledFrame(WindowId window);

    QString utf8Caption(WindowId window);   // _NET_WM_NAME
    QString plainCaption(WindowId window);  // WM_NAME
    QString utf8IconName(WindowId window);  // _NET_WM_ICON_NAME
    std::optional<QString> plainIconName(WindowId window);  // WM_ICON_NAME, nothing when absent
    QRect geometry(WindowId window);
    QRect rootGeometry(WindowId window);  // the window itself in root coordinates
    // The window with the window manager's frame, in root coordinates.
    QRect frameGeometry(WindowId window);
    QSize iconSize(WindowId window);  // of the first picture in _NET_WM_ICON
    // The names of the atoms an ATOM-typed property lists, such as _NET_WM_ALLOWED_ACTIONS.
    QStringList atomNames(WindowId window, const char* property);
    // What the screen shows in this rectangle of the root window.
    QImage grab(const QRect& area);

    // What a window manager sends for the close box, the system menu's Close or Alt+F4.
    void askToClose(WindowId window);

private:
    bool startWindowManager(WindowManager manager);
    std::optional<WindowId> findWindow(const QString& caption);
    QByteArray property(WindowId window, const char* name, const char* type);
    std::optional<QByteArray> propertyIfPresent(WindowId window, const char* name, const char* type);

    QProcess server_;
    QProcess windowManager_;
    QTemporaryDir windowManagerHome_;
    QString name_;
    void* display_ = nullptr;
};

}  // namespace dorvane::testing

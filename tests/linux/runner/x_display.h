#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <optional>
#include <xcb/xcb.h>

// A private X server (Xvfb) started for one test, and a client connection to it that finds, moves
// and measures other clients' top-level windows as a window manager would see them.
class XDisplay {
public:
    // Starts the server with one screen of the given size; check isReady().
    explicit XDisplay(QSize screen);
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool isReady() const { return m_connection != nullptr; }
    // The value for DISPLAY, such as ":42".
    QString name() const { return m_name; }

    // The mapped top-level window with this title, if there is one now.
    std::optional<xcb_window_t> mappedWindow(const QString &title);
    // The window's rectangle on the screen, without decorations (there is no window manager).
    std::optional<QRect> geometry(xcb_window_t window);
    void moveResize(xcb_window_t window, const QRect &rect);

private:
    QString property(xcb_window_t window, xcb_atom_t atom);

    QProcess m_server;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

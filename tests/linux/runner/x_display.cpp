/*
 * Starts an X server as a child process, learns its display number through a pipe and opens one
 * xcb connection to it. A failure at any of these steps leaves the connection null, which is what
 * isReady() reports. The window calls share that connection; geometry() and moveResize() use it
 * unchecked, so they need a ready display.
 */
#include "x_display.h"

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kServerStartMs = 10000;

template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb leaves freeing a reply to the caller. A null reply, which means the request failed, becomes
// an empty pointer.
template<typename Reply>
ReplyPtr<Reply> owned(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The display number the server writes to the descriptor once it accepts clients, or -1.
int readDisplayNumber(int fd)
{
    QByteArray digits;
    pollfd ready{fd, POLLIN, 0};
    // The timeout applies to each byte, not to the whole number. "42\n" gives 42; a server that
    // exits without writing ends the pipe with no digits read, so toInt() fails and the result is
    // -1.
    while (::poll(&ready, 1, kServerStartMs) > 0) {
        char c = 0;
        if (::read(fd, &c, 1) != 1 || c == '\n')
            break;
        digits.append(c);
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok ? number : -1;
}

} // namespace

XDisplay::XDisplay(QSize screen)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return;
    // The server picks a free display itself and reports it on descriptor 3.
    const int writeEnd = pipeEnds[1];
    // Runs in the child between fork and exec, so it has to be set before start().
    m_server.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, 3); });
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
    ::close(writeEnd);
    // The parent's copy of the write end is closed by now, so the read sees the end of the pipe if
    // the server dies, instead of waiting out the timeout.
    const int number = m_server.waitForStarted(kServerStartMs) ? readDisplayNumber(pipeEnds[0]) : -1;
    ::close(pipeEnds[0]);
    if (number < 0)
        return;
    m_name = QStringLiteral(":%1").arg(number);
    xcb_connection_t *connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // xcb_connect() returns an object even on failure, and that too has to be released.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XDisplay::~XDisplay()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
    m_server.terminate();
    m_server.waitForFinished(kServerStartMs);
}

std::optional<xcb_window_t> XDisplay::mappedWindow(const QString &title)
{
    if (m_connection == nullptr)
        return std::nullopt;
    const auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // A window may be destroyed after the tree was queried; its reply is then null and it is
        // skipped.
        const auto attributes =
            owned(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && property(children[i], XCB_ATOM_WM_NAME) == title)
            return children[i];
    }
    return std::nullopt;
}

std::optional<QRect> XDisplay::geometry(xcb_window_t window)
{
    const auto size = owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // A window's own position is relative to its parent, so its corner (0, 0) is translated to
    // root coordinates instead.
    const auto origin =
        owned(xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!size || !origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, size->width, size->height);
}

void XDisplay::moveResize(xcb_window_t window, const QRect &rect)
{
    // The values must stand in the order of the mask's bits.
    const uint32_t values[] = {static_cast<uint32_t>(rect.x()), static_cast<uint32_t>(rect.y()), static_cast<uint32_t>(rect.width()),
                               static_cast<uint32_t>(rect.height())};
    xcb_configure_window(m_connection, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    // No reply is awaited, so without the flush the request could stay in xcb's buffer.
    xcb_flush(m_connection);
}

QString XDisplay::property(xcb_window_t window, xcb_atom_t atom)
{
    // The length counts 32-bit units: at most 1024 bytes are read.
    const auto reply = owned(
        xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!reply)
        return QString();
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
}

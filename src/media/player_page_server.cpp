/*
 * Builds one complete HTTP response when the server starts and sends those same bytes to each
 * connection. The listening server owns its sockets, and closing it lets a later serve call start
 * again with a new page.
 */
#include "media/player_page_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A request's head fits in far less; anything longer is not a browser asking for the page.
constexpr qint64 kMaxRequestHeadBytes = 16 * 1024;

} // namespace

PlayerPageServer::PlayerPageServer(QObject *parent) : QObject(parent) {}

PlayerPageServer::~PlayerPageServer()
{
    close();
}

std::optional<QString> PlayerPageServer::serve(const QString &pageText)
{
    if (m_server == nullptr) {
        auto *server = new QTcpServer(this);
        // Port 0 lets the system choose a free port. On failure m_server stays null, so the next
        // call tries again.
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            delete server;
            return std::nullopt;
        }
        const QByteArray body = pageText.toUtf8();
        // The length counts UTF-8 bytes, not characters: "é" counts as 2.
        m_response =
            QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: ") +
            QByteArray::number(body.size()) + QByteArrayLiteral("\r\nConnection: close\r\n\r\n") + body;
        connect(server, &QTcpServer::newConnection, this, &PlayerPageServer::answer);
        m_server = server;
    }
    return QStringLiteral("http://127.0.0.1:%1/player.html").arg(m_server->serverPort());
}

void PlayerPageServer::close()
{
    if (m_server == nullptr)
        return;
    m_server->close();
    // Open sockets are children of the server, so they are aborted before it is deleted.
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
        socket->abort();
    delete m_server;
    m_server = nullptr;
}

void PlayerPageServer::answer()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Waits for a full first line, or 16384 bytes without one.
            if (!socket->canReadLine() && socket->bytesAvailable() < kMaxRequestHeadBytes)
                return;
            // Later data must not trigger a second response.
            disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            socket->readAll();
            socket->write(m_response);
            socket->disconnectFromHost();
        });
    }
}

/*
 * Gives each accepted connection its own reader and deadline, feeds the reader as bytes arrive,
 * and on a complete message answers first and then calls m_received. Everything runs in event loop
 * callbacks, so no connection blocks another while its message is partial.
 */
#include "link_server.h"

#include "hand_off_message.h"

#include <QLocalSocket>
#include <QTimer>
#include <memory>

namespace {
constexpr int kReadLimitMs = 2000;
}

LinkServer::LinkServer(LinksReceived received) : m_received(std::move(received))
{
    // Set before listen, because the option applies when the socket is created.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { accept(); });
}

bool LinkServer::listen(const QString &socketPath, QString *error)
{
    if (m_server.listen(socketPath))
        return true;
    *error = m_server.errorString();
    return false;
}

void LinkServer::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Counted from acceptance, so a sender can't extend it by trickling bytes. The socket is
        // the timer's context: once it is deleted the timer does nothing.
        QTimer::singleShot(kReadLimitMs, socket, [socket] { socket->abort(); });
        // Shared with the lambda so that a partial message survives from one readyRead to the
        // next.
        auto reader = std::make_shared<handoff::Reader>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, reader] {
            const auto state = reader->append(socket->readAll());
            if (state == handoff::Reader::State::Incomplete)
                return;
            if (state == handoff::Reader::State::Malformed) {
                socket->abort();
                return;
            }
            // The acknowledgement leaves before the links are passed on: whatever the app does
            // with them, even quitting, the sender hears that they arrived.
            socket->write(handoff::kAcknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            m_received(reader->links());
        });
    }
}

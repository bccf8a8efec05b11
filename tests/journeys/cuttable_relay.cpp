/*
 * Carries TCP bytes both ways between local clients and one upstream address, and can drop them
 * all on demand. The outer object starts a thread and passes each call to the worker there,
 * blocking until it is done. The server, the sockets and the cut flag are thus touched by that
 * thread alone.
 */
#include "journeys/cuttable_relay.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// Lives on the relay's thread; every call reaches it through that thread's event loop.
class RelayWorker final : public QObject {
public:
    RelayWorker(QString host, quint16 port) : m_host(std::move(host)), m_port(port) {}

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &RelayWorker::accept);
        // With no port named the system picks a free one, which serverPort() then tells.
        m_server->listen(QHostAddress::LocalHost);
        return m_server->serverPort();
    }

    void setCut(bool cut)
    {
        m_cut = cut;
        if (!cut)
            return;
        // Sockets of a pair that ended earlier are deleted by now, and their pointers read null.
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets))
            if (socket)
                socket->abort();
        m_sockets.clear();
    }

private:
    void accept()
    {
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            // The server keeps listening during a cut, so the port still holds after mending; a
            // client is accepted and dropped at once.
            if (m_cut) {
                client->abort();
                client->deleteLater();
                continue;
            }
            auto *upstream = new QTcpSocket(this);
            client->setParent(this);
            pipe(client, upstream);
            pipe(upstream, client);
            m_sockets << client << upstream;
            upstream->connectToHost(m_host, m_port);
        }
    }

    // What arrives at one side goes out of the other; either side's end ends both.
    void pipe(QTcpSocket *from, QTcpSocket *to)
    {
        connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
        connect(from, &QTcpSocket::disconnected, to, [from, to] {
            // Passes on what is still unread; disconnectFromHost() then closes once pending writes
            // are out.
            to->write(from->readAll());
            to->disconnectFromHost();
            from->deleteLater();
        });
        connect(from, &QTcpSocket::errorOccurred, to, [from, to] {
            to->abort();
            from->deleteLater();
        });
    }

    QString m_host;
    quint16 m_port;
    QTcpServer *m_server = nullptr;
    bool m_cut = false;
    QList<QPointer<QTcpSocket>> m_sockets;
};

CuttableRelay::CuttableRelay(const QString &host, quint16 port) : m_worker(new RelayWorker(host, port))
{
    // The worker has no parent, since moveToThread() refuses an object with one; the thread's end
    // deletes it instead.
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    // Blocks until the worker listens, so m_port is set when the constructor returns.
    QMetaObject::invokeMethod(m_worker, [this] { return m_worker->listen(); }, Qt::BlockingQueuedConnection, &m_port);
}

CuttableRelay::~CuttableRelay()
{
    m_thread.quit();
    m_thread.wait();
}

void CuttableRelay::cut()
{
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->setCut(true); }, Qt::BlockingQueuedConnection);
}

void CuttableRelay::mend()
{
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->setCut(false); }, Qt::BlockingQueuedConnection);
}

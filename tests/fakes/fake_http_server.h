#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A plain HTTP server on 127.0.0.1 that answers every GET with one prepared status and body, at
// once or, while held, only when the test releases the answers. It counts the requests.
class FakeHttpServer final : public QObject {
public:
    FakeHttpServer();

    // The address of a path on this server.
    QUrl url(const QString &path) const;

    int status = 200;
    QByteArray body;
    bool hold = false;
    QStringList requestedPaths;

    // Answers the held requests now.
    void release();
    // Takes no further connections.
    void stopListening() { m_server.close(); }

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_held;
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A plain HTTP server on 127.0.0.1 that answers every GET with one prepared status and body (or the
// answer prepared for its path), at once or, while held, only when the test releases the answers.
// It counts the requests.
class FakeHttpServer final : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool announceLength = true; // without it the body ends with the connection
        bool hold = false;
    };

    FakeHttpServer();

    // The address of a path on this server.
    QUrl url(const QString &path) const;

    int status = 200;
    QByteArray body;
    bool hold = false;
    QStringList requestedPaths;
    QHash<QString, Answer> answers; // by path

    // Answers the held requests now.
    void release();
    // Takes no further connections.
    void stopListening() { m_server.close(); }

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Answer &prepared);
    Answer answerFor(const QString &path) const;

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_held;
};

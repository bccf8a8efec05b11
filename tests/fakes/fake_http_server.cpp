#include "fakes/fake_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

FakeHttpServer::FakeHttpServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
}

QUrl FakeHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void FakeHttpServer::release()
{
    for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {}))
        if (socket)
            answer(socket, answerFor(socket->property("path").toString()));
}

void FakeHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeHttpServer::read(QTcpSocket *socket)
{
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = firstLine.size() > 1 ? QString::fromUtf8(firstLine[1]) : QString();
    requestedPaths.append(path);
    socket->setProperty("path", path);
    const Answer prepared = answerFor(path);
    if (hold || prepared.hold)
        m_held.append(socket);
    else
        answer(socket, prepared);
}

FakeHttpServer::Answer FakeHttpServer::answerFor(const QString &path) const
{
    return answers.value(path, Answer{status, body});
}

void FakeHttpServer::answer(QTcpSocket *socket, const Answer &prepared)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(prepared.status) + " Answer\r\n";
    response += "Content-Type: application/json\r\nConnection: close\r\n";
    // A 304 carries no body.
    const QByteArray sent = prepared.status == 304 ? QByteArray() : prepared.body;
    if (prepared.announceLength)
        response += "Content-Length: " + QByteArray::number(sent.size()) + "\r\n";
    response += "\r\n" + sent;
    socket->write(response);
    socket->disconnectFromHost();
}

/*
 * Serves one request per connection: accept() takes the socket, read() gathers bytes until head
 * and body are whole, respond() picks the answer, and answer() writes it. Held and delayed answers
 * leave this path after respond() and come back to answer() through release() or a clock callback.
 * The client may be gone by then, so waiting sockets are kept as QPointer and checked before use.
 */
#include "fakes/fake_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

QUrlQuery FakeHttpRequest::form() const
{
    // Form encoding writes spaces as "+"; QUrlQuery reads only "%20".
    QByteArray text = body;
    // A literal plus arrives as "%2B" and is not touched here, so "a+b%2Bc" stands for "a b+c".
    text.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(text));
}

FakeHttpServer::FakeHttpServer(Clock *clock) : m_clock(clock)
{
    // Without a port argument the system picks a free one, which url() reads back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
}

QUrl FakeHttpServer::url(const QString &path) const
{
    // serverPort() is 0 once the server is closed, so take addresses before stopListening().
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.push_back({method, path, std::move(handler)});
}

QList<FakeHttpRequest> FakeHttpServer::requestsTo(const QString &path) const
{
    QList<FakeHttpRequest> found;
    for (const FakeHttpRequest &request : requests)
        if (request.path() == path)
            found.append(request);
    return found;
}

void FakeHttpServer::release()
{
    // The list is emptied first, so a request held during the loop waits for the next release().
    // The answer is looked up now, by raw target, so changes to answers, status or body made
    // during the hold count.
    for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {}))
        if (socket)
            answer(socket, answerFor(socket->property("path").toString()));
}

void FakeHttpServer::accept()
{
    // One signal can stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Drops the bytes of a connection that ended early; otherwise a later socket at the same
        // address would inherit them. The pointer is only a key here.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_received.remove(socket); });
    }
}

void FakeHttpServer::read(QTcpSocket *socket)
{
    // After its request is taken, a connection's further bytes are read and dropped.
    if (socket->property("taken").toBool()) {
        socket->readAll();
        return;
    }
    // Appended in place: a large upload arrives in many pieces.
    QByteArray &data = m_received[socket];
    data += socket->readAll();
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    FakeHttpRequest request;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> firstLine = lines.value(0).trimmed().split(' ');
    request.method = firstLine.value(0);
    request.target = QString::fromUtf8(firstLine.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Without a Content-Length the body counts as empty, and the request is whole at the end of
    // its head.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line "\r\n\r\n": with headEnd 100 and length 20, the request is whole at
    // 124 bytes. Until then the head is parsed again on each arrival.
    if (data.size() - headEnd - 4 < length)
        return;
    request.body = data.mid(headEnd + 4, length);
    // data refers into m_received, so this must follow its last use.
    m_received.remove(socket);
    socket->setProperty("taken", true);
    socket->setProperty("path", request.target);
    requestedPaths.append(request.target);
    requests.append(request);
    respond(socket, request);
}

void FakeHttpServer::respond(QTcpSocket *socket, const FakeHttpRequest &request)
{
    Answer prepared = answerFor(request.target);
    bool routed = false;
    for (const Route &route : m_routes) {
        if (route.method == request.method && route.path == request.path()) {
            // The handler runs on arrival, so its state changes happen at once even when the
            // answer is held, delayed or silent.
            prepared = route.handler(request);
            routed = true;
            break;
        }
    }
    if (!routed && fallback) {
        prepared = fallback(request);
        routed = true;
    }
    if (prepared.silent)
        return;
    // The server-wide hold spares answers from routes and the fallback; those wait only if they
    // set hold themselves.
    if ((hold && !routed) || prepared.hold) {
        m_held.append(socket);
        return;
    }
    if (prepared.delay.count() > 0 && m_clock) {
        QPointer<QTcpSocket> later(socket);
        m_delayed.push_back(m_clock->singleShot(prepared.delay, [this, later, prepared] {
            if (later)
                answer(later, prepared);
        }));
        return;
    }
    answer(socket, prepared);
}

FakeHttpServer::Answer FakeHttpServer::answerFor(const QString &target) const
{
    return answers.value(target, Answer{status, body});
}

void FakeHttpServer::answer(QTcpSocket *socket, const Answer &prepared)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(prepared.status) + " Answer\r\n";
    response += "Content-Type: " + prepared.contentType + "\r\nConnection: close\r\n";
    for (const QByteArray &header : prepared.extraHeaders)
        response += header + "\r\n";
    // A 304 carries no body.
    const QByteArray sent = prepared.status == 304 ? QByteArray() : prepared.body;
    // The length announced is that of the whole body, taken before sendOnly cuts it: 100 bytes
    // with sendOnly 10 announce 100 and send 10.
    if (prepared.announceLength)
        response += "Content-Length: " + QByteArray::number(sent.size()) + "\r\n";
    response += "\r\n";
    const QByteArray going = prepared.sendOnly >= 0 ? sent.left(prepared.sendOnly) : sent;
    if (prepared.pieceBytes > 0 && m_clock) {
        socket->write(response);
        sendPieces(socket, going, prepared);
        return;
    }
    socket->write(response + going);
    finishBody(socket, prepared);
}

void FakeHttpServer::sendPieces(QPointer<QTcpSocket> socket, QByteArray rest, const Answer &prepared)
{
    // The first piece also waits one interval. Ten bytes in pieces of 4 go out as 4, 4 and 2;
    // eight bytes end after the second piece, with no empty third.
    m_delayed.push_back(m_clock->singleShot(prepared.pieceInterval, [this, socket, rest, prepared] {
        if (!socket)
            return;
        socket->write(rest.left(prepared.pieceBytes));
        if (rest.size() > prepared.pieceBytes)
            sendPieces(socket, rest.mid(prepared.pieceBytes), prepared);
        else
            finishBody(socket, prepared);
    }));
}

void FakeHttpServer::finishBody(QTcpSocket *socket, const Answer &prepared)
{
    // disconnectFromHost() sends what is still buffered before closing, and the close marks the
    // end of a body without a length.
    if (!prepared.stall)
        socket->disconnectFromHost();
}

/*
 * Speaks HTTP/1.1 to the Firestore emulator over a plain socket, one new connection per call. The
 * public methods all go through call, which builds the request, reads until isWhole accepts the
 * answer, then splits off the status and parses the body. Failures are not thrown: they come back
 * as status 0 or as a body that is no object, so callers check both. The rest functions below
 * build and read Firestore's typed values.
 */
#include "journeys/firestore_emulator_rest.h"

#include <QDateTime>
#include <QTcpSocket>

namespace {

// Limits the connect and each single wait for more bytes, not the call as a whole.
constexpr int kWaitMs = 30'000;

// The body of an HTTP/1.1 answer, its chunks joined when it came in chunks.
QByteArray bodyOf(const QByteArray &head, QByteArray rest)
{
    if (!head.toLower().contains("transfer-encoding: chunked"))
        return rest;
    QByteArray body;
    while (true) {
        // Each round takes one chunk: a hexadecimal size line, the data, a line break. With
        // "5\r\nhello\r\n0\r\n\r\n" the line ends at 1, "hello" is taken from 3, and the rest goes
        // on from 10, where size 0 ends the loop. A missing or unreadable size line also ends it,
        // returning what was joined so far.
        const qsizetype lineEnd = rest.indexOf("\r\n");
        bool ok = false;
        const qsizetype size = lineEnd < 0 ? 0 : rest.left(lineEnd).trimmed().toLongLong(&ok, 16);
        if (!ok || size <= 0)
            return body;
        body += rest.mid(lineEnd + 2, size);
        rest = rest.mid(lineEnd + 2 + size + 2);
    }
}

// Whether the answer has come whole: the emulator keeps the connection open after it.
bool isWhole(const QByteArray &answer)
{
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QByteArray head = answer.left(headEnd).toLower();
    const QByteArray rest = answer.mid(headEnd + 4);
    if (head.contains("transfer-encoding: chunked"))
        return rest.endsWith("0\r\n\r\n");
    const qsizetype length = head.indexOf("content-length:");
    // With no length given the end can't be told from the bytes; call then reads until the
    // connection closes or a wait runs out.
    if (length < 0)
        return false;
    const qsizetype lineEnd = head.indexOf("\r\n", length);
    // 15 is the length of "content-length:". The head was cut before its blank line, so a last
    // header has no line end and -1 takes all that remains.
    return rest.size() >= head.mid(length + 15, lineEnd < 0 ? -1 : lineEnd - length - 15).trimmed().toLongLong();
}

} // namespace

FirestoreEmulatorRest::FirestoreEmulatorRest(EmulatorAddress address, QString projectId)
    : m_address(std::move(address)), m_projectId(std::move(projectId))
{
}

FirestoreEmulatorRest::Answer FirestoreEmulatorRest::call(const QByteArray &method, const QString &documentPath, const QByteArray &body) const
{
    const QByteArray target =
        QStringLiteral("/v1/projects/%1/databases/(default)/documents/%2").arg(m_projectId, documentPath).toUtf8();
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: " + m_address.hostPort().toUtf8() +
                         "\r\nAuthorization: Bearer owner\r\nConnection: close\r\n";
    if (!body.isEmpty())
        request += "Content-Type: application/json\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    QTcpSocket socket;
    socket.connectToHost(m_address.host, static_cast<quint16>(m_address.port));
    if (!socket.waitForConnected(kWaitMs))
        return {};
    socket.write(request);
    QByteArray answer;
    while (!isWhole(answer) && socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(kWaitMs))
        answer += socket.readAll();
    // Picks up bytes still buffered when the loop stopped because the connection had closed.
    answer += socket.readAll();
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    // No complete head, as after a timeout, gives the default Answer with status 0.
    if (headEnd < 0)
        return {};
    const QByteArray head = answer.left(headEnd);
    Answer result;
    // The three characters after the first space: "HTTP/1.1 200 OK" gives 200.
    result.status = head.mid(head.indexOf(' ') + 1, 3).toInt();
    const QByteArray json = bodyOf(head, answer.mid(headEnd + 4));
    // The last argument turns exceptions off: an empty or broken body becomes a discarded value,
    // for which is_object() is false.
    result.body = Json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    return result;
}

FirestoreEmulatorRest::Answer FirestoreEmulatorRest::get(const QString &documentPath) const
{
    return call("GET", documentPath, {});
}

Json FirestoreEmulatorRest::list(const QString &collectionPath) const
{
    // Asks for one page of up to 300 documents; a failed call and an empty collection both give an
    // empty array.
    const Answer answer = call("GET", collectionPath + QStringLiteral("?pageSize=300"), {});
    return answer.status == 200 && answer.body.is_object() && answer.body.contains("documents") ? answer.body["documents"] : Json::array();
}

FirestoreEmulatorRest::Answer FirestoreEmulatorRest::put(const QString &documentPath, const Json &fields) const
{
    // A PATCH without an update mask replaces all fields and creates the document if there is
    // none.
    return call("PATCH", documentPath, QByteArray::fromStdString(Json{{"fields", fields}}.dump()));
}

FirestoreEmulatorRest::Answer FirestoreEmulatorRest::remove(const QString &documentPath) const
{
    return call("DELETE", documentPath, {});
}

Json restText(const QString &text)
{
    return Json{{"stringValue", toStdString(text)}};
}

Json restTexts(const QStringList &texts)
{
    Json values = Json::array();
    for (const QString &text : texts)
        values.push_back(restText(text));
    return Json{{"arrayValue", Json{{"values", values}}}};
}

Json restTime(qint64 utcMillis)
{
    // UTC makes the text end in Z, as Firestore's timestamps need: 0 gives
    // "1970-01-01T00:00:00.000Z".
    return Json{{"timestampValue", toStdString(QDateTime::fromMSecsSinceEpoch(utcMillis, Qt::UTC).toString(Qt::ISODateWithMs))}};
}

QString restFieldText(const Json &document, const char *field)
{
    if (!document.is_object() || !document.contains("fields") || !document["fields"].contains(field))
        return QString();
    const Json &value = document["fields"][field];
    // A field of another type, such as a timestamp, reads as empty, just like a missing one.
    return value.contains("stringValue") ? fromStdString(value["stringValue"].get<std::string>()) : QString();
}

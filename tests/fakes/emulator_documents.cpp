/*
 * Turns plain JSON fields into Firestore's typed REST values and back, and carries them over one
 * short-lived blocking socket per call. A read passes through restFields and restValue into the
 * codec's field values, which then become JSON again. A write passes through restValueOf, with an
 * update mask built from the same keys. Reading, writing, removing and forgetting all end in
 * request, which gathers bytes until wholeBody says that the answer is complete.
 */
#include "fakes/emulator_documents.h"

#include "firestore/field_value_json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Declared ahead because a map value leads from restValue into restFields, which calls restValue
// again for each entry.
FieldMap restFields(const Json &document);

// A REST value of the emulator's documents as the codec's field value.
FieldValue restValue(const Json &value)
{
    if (value.contains("stringValue"))
        return FieldValue(fromStdString(value["stringValue"].get<std::string>()));
    // The REST form carries 64-bit integers as decimal text, so {"integerValue": "42"} is read as
    // a string and then parsed.
    if (value.contains("integerValue"))
        return FieldValue(static_cast<qint64>(std::stoll(value["integerValue"].get<std::string>())));
    if (value.contains("doubleValue"))
        return FieldValue(value["doubleValue"].get<double>());
    if (value.contains("booleanValue"))
        return FieldValue(value["booleanValue"].get<bool>());
    // The text becomes milliseconds since the epoch: "1970-01-01T00:00:01.500Z" gives 1500.
    if (value.contains("timestampValue"))
        return FieldValue(FieldTimestamp{QDateTime::fromString(fromStdString(value["timestampValue"].get<std::string>()), Qt::ISODateWithMs)
                                             .toMSecsSinceEpoch()});
    if (value.contains("arrayValue")) {
        FieldList items;
        // The default covers an array value without "values", so {"arrayValue": {}} reads as an
        // empty list.
        const Json values = value["arrayValue"].value("values", Json::array());
        for (const Json &item : values)
            items.push_back(restValue(item));
        return FieldValue(std::move(items));
    }
    if (value.contains("mapValue"))
        return FieldValue(restFields(value["mapValue"]));
    // A null ends here, and so does a kind not tested above, such as a reference or a geo point:
    // both become a default field value without an error.
    return FieldValue();
}

// The "fields" of a REST document or map value.
FieldMap restFields(const Json &document)
{
    FieldMap fields;
    // A named copy, because items() only refers to its object: called on the temporary itself, it
    // would leave the loop with a dangling reference.
    const Json named = document.value("fields", Json::object());
    for (const auto &[key, item] : named.items())
        fields.push_back(FieldEntry{fromStdString(key), restValue(item)});
    return fields;
}

// A field map's value in the REST form.
Json restValueOf(const Json &value)
{
    if (value.is_null())
        return {{"nullValue", nullptr}};
    if (value.is_boolean())
        return {{"booleanValue", value}};
    // Must stand before the is_number test, which also holds for integers: 3 becomes
    // {"integerValue": "3"}, while 3.5 goes on to {"doubleValue": 3.5}.
    if (value.is_number_integer())
        return {{"integerValue", value.dump()}};
    if (value.is_number())
        return {{"doubleValue", value}};
    if (value.is_string())
        return {{"stringValue", value}};
    if (value.is_array()) {
        Json values = Json::array();
        for (const Json &item : value)
            values.push_back(restValueOf(item));
        return {{"arrayValue", {{"values", values}}}};
    }
    // What is left is taken as an object. Its keys stay unquoted here; only the paths of the
    // update mask need fieldPath.
    Json fields = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it)
        fields[it.key()] = restValueOf(it.value());
    return {{"mapValue", {{"fields", fields}}}};
}

// A field name as a field path: quoted unless it is a plain name.
QString fieldPath(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString quoted = name;
    // Backslashes are doubled first, or the one put before a backtick would be doubled too. The
    // name a`b ends as `a\`b`.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('`'), QStringLiteral("\\`"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

// Whether the answer so far holds its whole body (by its length, or its last chunk), and the body.
bool wholeBody(const QByteArray &answer, QByteArray *body)
{
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    // Header names may come in any case, so the head is searched in lower case; the body keeps its
    // own.
    const QByteArray head = answer.left(headEnd).toLower();
    const QByteArray rest = answer.mid(headEnd + 4);
    if (!head.contains("transfer-encoding: chunked")) {
        // The 15 skips the characters of "content-length:", and the number ends at the next
        // carriage return.
        const qsizetype length = head.mid(head.indexOf("content-length:") + 15).split('\r').value(0).trimmed().toLongLong();
        *body = rest.left(length);
        return rest.size() >= length;
    }
    // The chunks are decoded from the first one again on each call, as the answer has grown;
    // without the clear they would pile up twice.
    body->clear();
    for (qsizetype at = 0;;) {
        const qsizetype lineEnd = rest.indexOf("\r\n", at);
        if (lineEnd < 0)
            return false;
        bool ok = false;
        // Chunk sizes are hexadecimal: "1a" announces 26 bytes.
        const qsizetype size = rest.mid(at, lineEnd - at).trimmed().toLongLong(&ok, 16);
        if (!ok)
            return false;
        if (size == 0)
            return true;
        if (rest.size() < lineEnd + 2 + size)
            return false;
        *body += rest.mid(lineEnd + 2, size);
        // Steps over the size line's end, the data and the line end after it. For a first chunk of
        // size "5", lineEnd is 1 and the next chunk starts at 1 + 2 + 5 + 2 = 10.
        at = lineEnd + 2 + size + 2;
    }
}

} // namespace

EmulatorDocuments::EmulatorDocuments(EmulatorAddress address, QString projectId, Trace trace)
    : m_address(std::move(address)), m_projectId(std::move(projectId)), m_trace(std::move(trace))
{
}

QString EmulatorDocuments::documentsPath(const QString &path) const
{
    return QStringLiteral("/v1/projects/%1/databases/(default)/documents/%2").arg(m_projectId, path);
}

std::map<QString, Json> EmulatorDocuments::documents(const QString &collectionPath) const
{
    std::map<QString, Json> found;
    // A failed request gives an empty object, so the result is then an empty map, the same as for
    // an empty collection.
    const Json listed = request("GET", documentsPath(collectionPath) + QStringLiteral("?pageSize=10000"));
    const Json listedDocuments = listed.value("documents", Json::array());
    for (const Json &document : listedDocuments) {
        const QString name = fromStdString(document.at("name").get<std::string>());
        // The id is the last segment of the full resource name: a name ending in "/songs/s1" is
        // filed under "s1".
        found.emplace(name.section(QLatin1Char('/'), -1), jsonFromFieldMap(restFields(document)));
    }
    return found;
}

bool EmulatorDocuments::write(const QString &documentPath, const Json &fields) const
{
    QUrlQuery mask;
    Json restFields = Json::object();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // A PATCH without a mask replaces the whole document, so each written field is named here
        // to leave the others alone.
        mask.addQueryItem(QStringLiteral("updateMask.fieldPaths"), fieldPath(fromStdString(it.key())));
        restFields[it.key()] = restValueOf(it.value());
    }
    int status = 0;
    request("PATCH", documentsPath(documentPath) + QLatin1Char('?') + mask.toString(QUrl::FullyEncoded),
            QByteArray::fromStdString(Json{{"fields", restFields}}.dump()), &status);
    // The status stays 0 when no connection was made, so that counts as a failure too.
    return status == 200;
}

bool EmulatorDocuments::remove(const QString &documentPath) const
{
    int status = 0;
    request("DELETE", documentsPath(documentPath), {}, &status);
    return status == 200;
}

bool EmulatorDocuments::forgetEverything() const
{
    int status = 0;
    request("DELETE", QStringLiteral("/emulator/v1/projects/%1/databases/(default)/documents").arg(m_projectId), {}, &status);
    return status == 200;
}

Json EmulatorDocuments::request(const QByteArray &method, const QString &path, const QByteArray &body, int *status) const
{
    QTcpSocket socket;
    socket.connectToHost(m_address.host, quint16(m_address.port));
    if (!socket.waitForConnected(10'000))
        return Json::object();
    const QByteArray target = QUrl(path).toEncoded();
    // "Connection: close" fits the socket's life of one call, and the length is counted in bytes
    // of the encoded body.
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: " + m_address.hostPort().toLatin1() +
                 "\r\nAuthorization: Bearer owner\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body);
    QByteArray answer;
    QByteArray content;
    // Completeness is tested before waiting, so a finished answer costs no further wait. The ten
    // seconds limit each silence, not the whole exchange.
    while (!wholeBody(answer, &content) && socket.waitForReadyRead(10'000))
        answer += socket.readAll();
    // The status code follows the nine characters of "HTTP/1.1 "; an answer that does not start
    // so, or none, reports 0.
    if (status)
        *status = answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
    // With exceptions turned off, broken or empty text parses to a discarded value, which the
    // object test below catches.
    const Json json = Json::parse(content.toStdString(), nullptr, false);
    if (!json.is_object() && m_trace)
        m_trace(QStringLiteral("emulator: unreadable answer to %1 %2").arg(QString::fromLatin1(method), path));
    return json.is_object() ? json : Json::object();
}

/*
 * Converts between the structs of the header and Firestore's protobuf messages. Each encoder
 * builds its message tree with nested lambdas, one per submessage, and returns the finished bytes.
 * Decoders loop over nextTag, switch on the field number and read or skip the payload before
 * asking for the next tag. Values are recursive in both directions: writeValue and
 * writeFieldEntries call each other for maps, as do readValue and readFieldEntry. The three commit
 * encoders share commitRequest, and no state outlives a call.
 */
#include "firestore/firestore_messages.h"

#include "common/errors.h"

#include <algorithm>

namespace {

// Value fields (google.firestore.v1.Value).
enum ValueField : int {
    // These are wire field numbers, so they must stay as Firestore defines them. A changed number
    // would still encode, but the server would read another type or nothing.
    kBooleanValue = 1,
    kIntegerValue = 2,
    kDoubleValue = 3,
    kReferenceValue = 5,
    kMapValue = 6,
    kGeoPointValue = 8,
    kArrayValue = 9,
    kTimestampValue = 10,
    kNullValue = 11,
    kStringValue = 17,
    kBytesValue = 18,
};

// 100,000,000 days, the range of a date-time.
constexpr qint64 kMaxTimestampMillis = 100'000'000LL * 86'400'000LL;

// Enum values sent as varints; like the field numbers, they are part of the protocol and not free
// to change.
constexpr int kFieldOperatorEqual = 5;
constexpr int kCompositeOperatorOr = 2;
constexpr int kServerValueRequestTime = 1;

// Cuts after the last slash: "documents/users/42" gives "42". A name without a slash comes back
// whole, and one ending in a slash gives an empty string.
QString lastSegment(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? name : name.mid(slash + 1);
}

// Accepts both encodings protobuf allows for a repeated integer: one varint per tag, or one
// length-delimited run. It appends and never clears, so ids spread over several occurrences of the
// field add up in the caller's vector.
void readRepeatedInt32(ProtoReader &reader, std::vector<qint32> &ids)
{
    if (reader.wireType() != WireType::LengthDelimited) {
        ids.push_back(static_cast<qint32>(reader.readInt64()));
        return;
    }
    reader.readMessage([&](ProtoReader &packed) {
        // A packed field has no tags: a run of varints, read through a varint tag each.
        while (!packed.atEnd())
            ids.push_back(static_cast<qint32>(packed.readPackedVarint()));
    });
}

// Keys go through quoteFieldPath because the server parses mask entries as paths. Unquoted, the
// key "a.b" would name field b inside a instead of one field with a dot in its name.
void writeMaskPaths(ProtoWriter &writer, const FieldMap &fields)
{
    for (const FieldEntry &entry : fields)
        writer.writeString(1, quoteFieldPath(entry.key));
}

// Recursive: an AnyOf with two FieldEquals becomes one composite message holding the OR operator
// and two nested filters, each written by this same function.
void writeFilter(ProtoWriter &writer, const QueryFilter &filter)
{
    if (const auto *equals = std::get_if<FieldEquals>(&filter.kind)) {
        writer.writeMessage(2, [&](ProtoWriter &fieldFilter) {
            fieldFilter.writeMessage(1, [&](ProtoWriter &reference) { reference.writeString(2, equals->fieldPath); });
            fieldFilter.writeInt64(2, kFieldOperatorEqual);
            fieldFilter.writeMessage(3, [&](ProtoWriter &value) { writeValue(value, equals->value); });
        });
        return;
    }
    // With two alternatives in the variant, this must be AnyOf. A third alternative would need its
    // own branch above, or std::get throws std::bad_variant_access here.
    const auto &anyOf = std::get<AnyOf>(filter.kind);
    writer.writeMessage(1, [&](ProtoWriter &composite) {
        composite.writeInt64(1, kCompositeOperatorOr);
        for (const QueryFilter &member : anyOf.filters)
            composite.writeMessage(2, [&](ProtoWriter &nested) { writeFilter(nested, member); });
    });
}

// A number outside 0 to 4 maps to unknown rather than failing, so a change type added by the
// server does not make the response undecodable.
TargetChangeType targetChangeType(qint64 wire)
{
    switch (wire) {
    case 0: return TargetChangeType::noChange;
    case 1: return TargetChangeType::add;
    case 2: return TargetChangeType::remove;
    case 3: return TargetChangeType::current;
    case 4: return TargetChangeType::reset;
    default: return TargetChangeType::unknown;
    }
}

// Fields the message lacks keep the struct's defaults, so a change without a type reads as
// noChange, which is 0 on the wire, a value proto3 normally leaves out.
TargetChange readTargetChange(ProtoReader &reader)
{
    TargetChange change;
    while (reader.nextTag()) {
        switch (reader.fieldNumber()) {
        case 1: change.type = targetChangeType(static_cast<qint32>(reader.readInt64())); break;
        case 2: readRepeatedInt32(reader, change.targetIds); break;
        case 3:
            reader.readMessage([&](ProtoReader &status) {
                // Set as soon as a cause is present, because proto3 leaves out a zero code. An
                // empty status then reads as code 0, while no status at all leaves causeCode
                // unset.
                change.causeCode = 0;
                while (status.nextTag()) {
                    if (status.fieldNumber() == 1)
                        change.causeCode = static_cast<qint32>(status.readInt64());
                    else if (status.fieldNumber() == 2)
                        change.causeMessage = status.readString();
                    else
                        status.skip();
                }
            });
            break;
        case 4: change.resumeToken = reader.readBytes().toByteArray(); break;
        default: reader.skip();
        }
    }
    return change;
}

DocumentChange readDocumentChange(ProtoReader &reader)
{
    DocumentChange change;
    while (reader.nextTag()) {
        switch (reader.fieldNumber()) {
        case 1: change.document = reader.readMessage([](ProtoReader &nested) { return readDocument(nested); }); break;
        case 5: readRepeatedInt32(reader, change.targetIds); break;
        case 6: readRepeatedInt32(reader, change.removedTargetIds); break;
        default: reader.skip();
        }
    }
    return change;
}

// Deletion and removal messages both carry the name in field 1 but their target ids under
// different numbers, so the caller passes the number that fits the message.
DocumentGone readDocumentGone(ProtoReader &reader, int removedIdsField)
{
    DocumentGone gone;
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 1)
            gone.name = reader.readString();
        else if (reader.fieldNumber() == removedIdsField)
            readRepeatedInt32(reader, gone.removedTargetIds);
        else
            reader.skip();
    }
    return gone;
}

// A missing count stays 0, which is how proto3 sends zero. The filter's target id is skipped, as
// the system listens to a single target.
ExistenceFilter readExistenceFilter(ProtoReader &reader)
{
    ExistenceFilter filter;
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 2)
            filter.count = static_cast<qint32>(reader.readInt64());
        else
            reader.skip();
    }
    return filter;
}

// Wraps one write in a CommitRequest: the database in field 1, the write in field 2. buildWrite
// fills in the write's body and is run while that submessage is being built.
template<typename Build>
QByteArray commitRequest(const QString &database, Build &&buildWrite)
{
    ProtoWriter writer;
    writer.writeString(1, database);
    writer.writeMessage(2, std::forward<Build>(buildWrite));
    return writer.toBytes();
}

} // namespace

QString FirestoreDocument::id() const
{
    return lastSegment(name);
}

QString DocumentGone::id() const
{
    return lastSegment(name);
}

bool TargetChange::appliesTo() const
{
    return targetIds.empty() || std::find(targetIds.begin(), targetIds.end(), kListenTargetId) != targetIds.end();
}

// Picks the overload for the alternative the value holds. A new alternative in FieldValue needs
// its own overload here and a matching case in readValue, or it will not survive a round trip.
void writeValue(ProtoWriter &writer, const FieldValue &value)
{
    struct Write {
        ProtoWriter &writer;
        // The zero is written explicitly because the presence of the field is what says null; a
        // Value message with no field set has no type.
        void operator()(std::monostate) const { writer.writeInt64(kNullValue, 0); }
        void operator()(bool b) const { writer.writeBool(b); }
        void operator()(qint64 i) const { writer.writeInt64(kIntegerValue, i); }
        void operator()(double d) const { writer.writeDouble(d); }
        void operator()(const QString &text) const { writer.writeString(kStringValue, text); }
        // Without this overload, Qt's implicit conversion from QByteArray could send the bytes as
        // a text string. readValue does accept bytes, so a document holding them can be read but
        // not written back.
        void operator()(const QByteArray &) const { throw ArgumentError(QStringLiteral("value: not a Firestore-encodable field value")); }
        void operator()(FieldTimestamp time) const
        {
            writer.writeMessage(kTimestampValue, [&](ProtoWriter &nested) { writeTimestamp(nested, time); });
        }
        void operator()(const FieldList &list) const
        {
            writer.writeMessage(kArrayValue, [&](ProtoWriter &array) {
                for (const FieldValue &element : list)
                    array.writeMessage(1, [&](ProtoWriter &nested) { writeValue(nested, element); });
            });
        }
        void operator()(const FieldMap &map) const
        {
            writer.writeMessage(kMapValue, [&](ProtoWriter &mapValue) { writeFieldEntries(mapValue, 1, map); });
        }
    };
    std::visit(Write{writer}, value.value);
}

FieldValue readValue(ProtoReader &reader)
{
    FieldValue result;
    while (reader.nextTag()) {
        switch (reader.fieldNumber()) {
        case kBooleanValue: result = FieldValue(reader.readBool()); break;
        case kIntegerValue: result = FieldValue(reader.readInt64()); break;
        case kDoubleValue: result = FieldValue(reader.readDouble()); break;
        // A reference becomes a plain string holding the document name. Writing that value back
        // would store a string, not a reference.
        case kReferenceValue:
        case kStringValue: result = FieldValue(reader.readString()); break;
        case kMapValue:
            result = reader.readMessage([](ProtoReader &mapValue) {
                FieldMap map;
                while (mapValue.nextTag()) {
                    if (mapValue.fieldNumber() == 1)
                        mapValue.readMessage([&](ProtoReader &entry) { readFieldEntry(entry, map); });
                    else
                        mapValue.skip();
                }
                return FieldValue(std::move(map));
            });
            break;
        // Geo points have no counterpart in FieldValue: the payload is consumed to reach the next
        // tag, and the value reads as null.
        case kGeoPointValue:
            reader.readBytes();
            result = FieldValue();
            break;
        case kArrayValue:
            result = reader.readMessage([](ProtoReader &array) {
                FieldList list;
                while (array.nextTag()) {
                    // An element of unknown type still yields a null entry, so the elements after
                    // it keep their positions in the list.
                    if (array.fieldNumber() == 1)
                        list.push_back(array.readMessage([](ProtoReader &element) { return readValue(element); }));
                    else
                        array.skip();
                }
                return FieldValue(std::move(list));
            });
            break;
        case kTimestampValue: result = FieldValue(reader.readMessage([](ProtoReader &nested) { return readTimestamp(nested); })); break;
        case kNullValue:
            // The payload carries no information but must be consumed, or the next tag would be
            // read from the wrong position.
            reader.readVarint();
            result = FieldValue();
            break;
        case kBytesValue: result = FieldValue(reader.readBytes().toByteArray()); break;
        default: reader.skip();
        }
    }
    return result;
}

// A protobuf map is a repeated entry message on the wire. The field number varies with the
// container: 1 inside a MapValue, 2 inside a Document.
void writeFieldEntries(ProtoWriter &writer, int field, const FieldMap &map)
{
    for (const FieldEntry &entry : map) {
        writer.writeMessage(field, [&](ProtoWriter &nested) {
            nested.writeString(1, entry.key);
            nested.writeMessage(2, [&](ProtoWriter &value) { writeValue(value, entry.value); });
        });
    }
}

void readFieldEntry(ProtoReader &reader, FieldMap &map)
{
    // Key and value are collected first and stored after the loop, since protobuf lets them arrive
    // in either order. The optional tells a missing key from one that is present but empty.
    std::optional<QString> key;
    FieldValue value;
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 1)
            key = reader.readString();
        else if (reader.fieldNumber() == 2)
            value = reader.readMessage([](ProtoReader &nested) { return readValue(nested); });
        else
            reader.skip();
    }
    if (key)
        setField(map, std::move(*key), std::move(value));
}

void writeTimestamp(ProtoWriter &writer, FieldTimestamp time)
{
    qint64 seconds = time.utcMillis / 1000;
    qint64 millis = time.utcMillis % 1000;
    // Protobuf wants nanos that are never negative, also before the epoch, while C++ division
    // rounds toward zero. For -1 ms, the division gives 0 s and -1 ms, which becomes -1 s and 999
    // ms, written as 999,000,000 nanos; readTimestamp turns that back into -1000 + 999 = -1.
    if (millis < 0) {
        --seconds;
        millis += 1000;
    }
    if (seconds != 0)
        writer.writeInt64(1, seconds);
    if (millis != 0)
        writer.writeInt64(2, millis * 1'000'000);
}

FieldTimestamp readTimestamp(ProtoReader &reader)
{
    qint64 seconds = 0;
    qint32 nanos = 0;
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 1)
            seconds = reader.readInt64();
        else if (reader.fieldNumber() == 2)
            nanos = static_cast<qint32>(reader.readInt64());
        else
            reader.skip();
    }
    // Checked before multiplying, so that no value overflows.
    constexpr qint64 maxSeconds = kMaxTimestampMillis / 1000 + 1;
    // A coarse bound, one second wider than the range, that keeps the multiplication below far
    // inside qint64. The exact limit is checked on the milliseconds afterwards.
    if (seconds > maxSeconds || seconds < -maxSeconds)
        throw ProtoFormatError(QStringLiteral("timestamp out of range: %1 s").arg(seconds));
    const qint64 millis = seconds * 1000 + nanos / 1'000'000;
    if (millis > kMaxTimestampMillis || millis < -kMaxTimestampMillis)
        throw ProtoFormatError(QStringLiteral("timestamp out of range: %1 ms").arg(millis));
    return FieldTimestamp{millis};
}

// Examples: total_1 stays as it is, while 1st, a.b and the empty key are wrapped in back-quotes. A
// back-quote or backslash inside the key gets a backslash in front, so it cannot end the quoted
// segment early.
QString quoteFieldPath(const QString &key)
{
    const auto plainStart = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    bool plain = !key.isEmpty() && plainStart(key.front());
    // Starts at 1 because the first character was checked above under the stricter rule that bars
    // digits. The loop stops at the first character that needs quoting.
    for (qsizetype i = 1; plain && i < key.size(); ++i)
        plain = plainStart(key[i]) || (key[i] >= u'0' && key[i] <= u'9');
    if (plain)
        return key;
    QString quoted;
    quoted.reserve(key.size() + 4);
    quoted += QLatin1Char('`');
    for (const QChar c : key) {
        if (c == u'\\' || c == u'`')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('`');
    return quoted;
}

// The nesting is request, target, query target, structured query; the resume token and target id
// belong to the target, beside the query and not inside it.
QByteArray encodeAddQueryTarget(const QString &collectionId, const QString &database, const QString &parentName,
                                const std::optional<QByteArray> &resumeToken, const std::optional<QueryFilter> &filter)
{
    ProtoWriter writer;
    writer.writeString(1, database);
    writer.writeMessage(2, [&](ProtoWriter &target) {
        target.writeMessage(2, [&](ProtoWriter &query) {
            query.writeString(1, parentName);
            query.writeMessage(2, [&](ProtoWriter &structured) {
                structured.writeMessage(2, [&](ProtoWriter &from) { from.writeString(2, collectionId); });
                if (filter)
                    structured.writeMessage(3, [&](ProtoWriter &where) { writeFilter(where, *filter); });
            });
        });
        // Without a token the server sends the full current result; with one it continues from the
        // point the token marks.
        if (resumeToken && !resumeToken->isEmpty())
            target.writeBytes(4, *resumeToken);
        // Responses name their target by this id, and TargetChange::appliesTo looks for the same
        // constant.
        target.writeInt64(5, kListenTargetId);
    });
    return writer.toBytes();
}

QByteArray encodeMergeCommit(const QString &database, const QString &documentName, const FieldMap &fields,
                             const std::optional<QByteArray> &onUpdateTime)
{
    return commitRequest(database, [&](ProtoWriter &write) {
        write.writeMessage(1, [&](ProtoWriter &document) {
            document.writeString(1, documentName);
            writeFieldEntries(document, 2, fields);
        });
        // Written even when fields is empty. The mask limits the write to the listed fields; a
        // write with no mask would replace the whole existing document.
        write.writeMessage(3, [&](ProtoWriter &mask) { writeMaskPaths(mask, fields); });
        // Three cases: no value writes no precondition, an empty one demands that the document
        // does not exist, and any other content goes out unchanged as the expected update time.
        // Empty and absent must therefore not be confused by callers.
        if (onUpdateTime && onUpdateTime->isEmpty())
            write.writeMessage(4, [](ProtoWriter &precondition) { precondition.writeBool(false); });
        else if (onUpdateTime)
            write.writeMessage(4, [&](ProtoWriter &precondition) { precondition.writeBytes(2, *onUpdateTime); });
    });
}

QByteArray encodeUpdateCommit(const QString &database, const QString &documentName, const FieldMap &fields,
                              const QStringList &serverTimestampFields)
{
    return commitRequest(database, [&](ProtoWriter &write) {
        write.writeMessage(1, [&](ProtoWriter &document) {
            document.writeString(1, documentName);
            writeFieldEntries(document, 2, fields);
        });
        write.writeMessage(3, [&](ProtoWriter &mask) { writeMaskPaths(mask, fields); });
        // Demands that the document exists. Without this precondition the write would create a
        // missing document holding just these fields.
        write.writeMessage(4, [](ProtoWriter &precondition) { precondition.writeBool(true); });
        // Transforms are part of the same write as the fields, so both take effect together or not
        // at all. They need no entry in the mask, which is built from fields alone.
        for (const QString &field : serverTimestampFields) {
            write.writeMessage(7, [&](ProtoWriter &transform) {
                transform.writeString(1, field);
                transform.writeInt64(2, kServerValueRequestTime);
            });
        }
    });
}

QByteArray encodeDeleteCommit(const QString &database, const QString &documentName)
{
    return commitRequest(database, [&](ProtoWriter &write) { write.writeString(2, documentName); });
}

QByteArray encodeGetDocumentRequest(const QString &documentName)
{
    ProtoWriter writer;
    writer.writeString(1, documentName);
    return writer.toBytes();
}

// Returns at the first field it recognises, which suits a message whose alternatives exclude each
// other. Unrecognised fields are skipped, and a message with nothing else, even an empty one,
// gives UnknownListenResponse.
ListenResponse decodeListenResponse(QByteArrayView bytes)
{
    ProtoReader reader(bytes);
    while (reader.nextTag()) {
        switch (reader.fieldNumber()) {
        case 2: return reader.readMessage([](ProtoReader &nested) { return ListenResponse(readTargetChange(nested)); });
        case 3: return reader.readMessage([](ProtoReader &nested) { return ListenResponse(readDocumentChange(nested)); });
        case 4: return reader.readMessage([](ProtoReader &nested) { return ListenResponse(readDocumentGone(nested, 6)); });
        case 5: return reader.readMessage([](ProtoReader &nested) { return ListenResponse(readExistenceFilter(nested)); });
        // Removal from the target shares its struct with deletion in field 4, so callers cannot
        // tell the two apart; either way the document has left the result.
        case 6: return reader.readMessage([](ProtoReader &nested) { return ListenResponse(readDocumentGone(nested, 2)); });
        default: reader.skip();
        }
    }
    return UnknownListenResponse{};
}

FirestoreDocument readDocument(ProtoReader &reader)
{
    FirestoreDocument document;
    while (reader.nextTag()) {
        switch (reader.fieldNumber()) {
        case 1: document.name = reader.readString(); break;
        case 2: reader.readMessage([&](ProtoReader &entry) { readFieldEntry(entry, document.fields); }); break;
        case 4: {
            // The message is parsed from a view and also kept as raw bytes, because FieldTimestamp
            // holds just milliseconds. An update time with 123,456,789 nanos reads as 123 ms;
            // written back from that it would be 123,000,000 and no longer match in a
            // precondition. toByteArray copies, so the document does not depend on the input
            // buffer.
            const QByteArrayView time = reader.readBytes();
            ProtoReader nested(time);
            document.updateTime = readTimestamp(nested);
            document.updateTimeBytes = time.toByteArray();
            break;
        }
        default: reader.skip();
        }
    }
    return document;
}

FirestoreDocument decodeDocument(QByteArrayView bytes)
{
    ProtoReader reader(bytes);
    return readDocument(reader);
}

CommitAck decodeCommitResponse(QByteArrayView)
{
    return CommitAck{};
}

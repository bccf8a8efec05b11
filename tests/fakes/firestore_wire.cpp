/*
 * Translates between Firestore wire messages and plain structs, playing the server's side:
 * requests are decoded and responses encoded. Decoders loop over tags and hand nested messages to
 * lambdas or helper readers, which fill in one result struct. Fields without a handler are
 * skipped, noted in otherFields for the test to see, or rejected with ProtoFormatError, depending
 * on the message. Encoders mirror this with nested writer lambdas and leave absent optional parts
 * off the wire.
 */
#include "fakes/firestore_wire.h"

namespace {

std::optional<QueryFilter> readWireFilter(ProtoReader &reader);

FieldEquals readWireFieldFilter(ProtoReader &reader)
{
    // Parts that never arrive keep their defaults, since nothing here checks that both the path
    // and the value were present.
    FieldEquals equals;
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 1) {
            reader.readMessage([&](ProtoReader &reference) {
                while (reference.nextTag()) {
                    if (reference.fieldNumber() == 2)
                        equals.fieldPath = reference.readString();
                    else
                        reference.skip();
                }
            });
        } else if (reader.fieldNumber() == 3) {
            equals.value = reader.readMessage([](ProtoReader &value) { return readValue(value); });
        } else if (reader.fieldNumber() == 2 && reader.readInt64() != 5) {
            // Reached when the operator differs from 5, the value accepted here as EQUAL.
            throw ProtoFormatError(QStringLiteral("only EQUAL field filters are expected"));
        } else if (reader.fieldNumber() != 2) {
            // The operator's value was already consumed by the comparison above, so field 2 must
            // not be skipped a second time.
            reader.skip();
        }
    }
    return equals;
}

std::optional<QueryFilter> readWireFilter(ProtoReader &reader)
{
    // Stays empty when neither a field filter nor a composite filter arrives.
    std::optional<QueryFilter> filter;
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 2) {
            filter = QueryFilter{reader.readMessage([](ProtoReader &nested) { return readWireFieldFilter(nested); })};
        } else if (reader.fieldNumber() == 1) {
            filter = reader.readMessage([](ProtoReader &composite) {
                AnyOf anyOf;
                while (composite.nextTag()) {
                    // The operator is consumed inside this condition, which is why field 1 is also
                    // kept away from the skip below.
                    if (composite.fieldNumber() == 1 && composite.readInt64() != 2)
                        throw ProtoFormatError(QStringLiteral("only OR composite filters are expected"));
                    if (composite.fieldNumber() == 2) {
                        // Recursion lets an OR contain further ORs. A member that decodes to
                        // nothing is dropped, so two field filters and one empty member give two
                        // entries in anyOf.
                        if (auto member = composite.readMessage([](ProtoReader &nested) { return readWireFilter(nested); }))
                            anyOf.filters.push_back(std::move(*member));
                    } else if (composite.fieldNumber() != 1) {
                        composite.skip();
                    }
                }
                return QueryFilter{std::move(anyOf)};
            });
        } else {
            reader.skip();
        }
    }
    return filter;
}

// Adds to the request struct the caller passes in, because the query's parts sit beside the
// target's own fields there.
void readWireQuery(ProtoReader &reader, ListenRequestFields &request)
{
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 1) {
            request.parent = reader.readString();
        } else if (reader.fieldNumber() == 2) {
            reader.readMessage([&](ProtoReader &structured) {
                while (structured.nextTag()) {
                    if (structured.fieldNumber() == 2) {
                        structured.readMessage([&](ProtoReader &from) {
                            while (from.nextTag()) {
                                // Collection ids accumulate across repeated entries, while
                                // allDescendants keeps the last value read.
                                if (from.fieldNumber() == 2)
                                    request.collectionIds << from.readString();
                                else if (from.fieldNumber() == 3)
                                    request.allDescendants = from.readBool();
                                else
                                    from.skip();
                            }
                        });
                    } else if (structured.fieldNumber() == 3) {
                        request.filter = structured.readMessage([](ProtoReader &where) { return readWireFilter(where); });
                    } else {
                        // The offset tells nesting levels apart: field 6 here is noted as 106,
                        // field 6 of the target as 206, and field 6 of the request itself as 6.
                        // This works while field numbers stay below 100.
                        request.otherFields.push_back(100 + structured.fieldNumber());
                        structured.skip();
                    }
                }
            });
        } else {
            reader.skip();
        }
    }
}

void writeRepeated(ProtoWriter &writer, int field, const std::vector<qint32> &ids, bool packed)
{
    // An empty list writes nothing at all, not even a tag with zero length.
    if (ids.empty())
        return;
    // The unpacked form repeats the tag before every id.
    if (!packed) {
        for (const qint32 id : ids)
            writer.writeInt64(field, id);
        return;
    }
    // A packed field is the varints of the ids without tags; written through a scratch writer
    // whose one-byte tags are dropped.
    QByteArray packedBytes;
    for (const qint32 id : ids) {
        ProtoWriter one;
        // Field number 1 keeps the tag to one byte. Ids 1 and 300 are written as 08 01 and 08 AC
        // 02; without their first bytes they join to 01 AC 02.
        one.writeInt64(1, id);
        packedBytes += one.toBytes().mid(1);
    }
    writer.writeBytes(field, packedBytes);
}

} // namespace

ListenRequestFields decodeListenRequest(QByteArrayView bytes)
{
    ListenRequestFields request;
    ProtoReader reader(bytes);
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 1) {
            request.database = reader.readString();
        } else if (reader.fieldNumber() == 2) {
            // Set by the presence of the message, even if it turns out to hold no fields.
            request.hasAddTarget = true;
            reader.readMessage([&](ProtoReader &target) {
                while (target.nextTag()) {
                    switch (target.fieldNumber()) {
                    case 2: target.readMessage([&](ProtoReader &query) { readWireQuery(query, request); }); break;
                    // Makes an owned copy, so the token stays valid after the input buffer is
                    // gone.
                    case 4: request.resumeToken = target.readBytes().toByteArray(); break;
                    case 5: request.targetId = static_cast<qint32>(target.readInt64()); break;
                    default:
                        request.otherFields.push_back(200 + target.fieldNumber());
                        target.skip();
                    }
                }
            });
        } else {
            request.otherFields.push_back(reader.fieldNumber());
            reader.skip();
        }
    }
    return request;
}

CommitRequestFields decodeCommitRequest(QByteArrayView bytes)
{
    CommitRequestFields request;
    ProtoReader reader(bytes);
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 1) {
            request.database = reader.readString();
        } else if (reader.fieldNumber() == 2) {
            // Each write is decoded into its own struct and appended, so the order on the wire is
            // preserved.
            request.writes.push_back(reader.readMessage([](ProtoReader &write) {
                CommitWriteFields fields;
                while (write.nextTag()) {
                    switch (write.fieldNumber()) {
                    case 1: fields.update = write.readMessage([](ProtoReader &document) { return readDocument(document); }); break;
                    case 2: fields.deleteName = write.readString(); break;
                    case 3:
                        // Assigns the whole list at once, so a mask that arrives without paths
                        // still sets maskPaths, to an empty list.
                        fields.maskPaths = write.readMessage([](ProtoReader &mask) {
                            QStringList paths;
                            while (mask.nextTag()) {
                                if (mask.fieldNumber() == 1)
                                    paths << mask.readString();
                                else
                                    mask.skip();
                            }
                            return paths;
                        });
                        break;
                    case 4:
                        write.readMessage([&](ProtoReader &precondition) {
                            while (precondition.nextTag()) {
                                // The two conditions are stored separately, and one that is not
                                // sent leaves its field untouched.
                                if (precondition.fieldNumber() == 1)
                                    fields.exists = precondition.readBool();
                                else if (precondition.fieldNumber() == 2)
                                    fields.updateTime = precondition.readMessage([](ProtoReader &time) { return readTimestamp(time); });
                                else
                                    precondition.skip();
                            }
                        });
                        break;
                    case 7:
                        write.readMessage([&](ProtoReader &transform) {
                            QString path;
                            qint64 serverValue = 0;
                            while (transform.nextTag()) {
                                if (transform.fieldNumber() == 1)
                                    path = transform.readString();
                                else if (transform.fieldNumber() == 2)
                                    serverValue = transform.readInt64();
                                else
                                    throw ProtoFormatError(QStringLiteral("only server-time transforms are expected"));
                            }
                            // Decided after the loop because path and value may arrive in either
                            // order. A transform with any other value is dropped without an error.
                            if (serverValue == 1)
                                fields.requestTimeFields << path;
                        });
                        break;
                    // Unlike in a listen request, unhandled fields of a write leave no trace in
                    // the result.
                    default: write.skip();
                    }
                }
                return fields;
            }));
        } else {
            reader.skip();
        }
    }
    return request;
}

QString decodeGetDocumentRequest(QByteArrayView bytes)
{
    // Stays null if the request carries no name; if the field is repeated, the last one wins.
    QString name;
    ProtoReader reader(bytes);
    while (reader.nextTag()) {
        if (reader.fieldNumber() == 1)
            name = reader.readString();
        else
            reader.skip();
    }
    return name;
}

QString unquoteFieldPath(const QString &path)
{
    // The size check stops a lone backtick from counting as both the opening and the closing
    // quote. Unquoted paths come back unchanged.
    if (path.size() < 2 || !path.startsWith(QLatin1Char('`')) || !path.endsWith(QLatin1Char('`')))
        return path;
    QString key;
    // Runs from after the opening quote to before the closing one, treating everything between as
    // a single key.
    for (qsizetype i = 1; i + 1 < path.size(); ++i) {
        // A backslash is dropped and the character after it taken literally, so a, backslash,
        // backtick, b becomes a, backtick, b. A backslash directly before the closing quote has
        // nothing left to escape and is kept.
        if (path[i] == u'\\' && i + 2 < path.size())
            ++i;
        key += path[i];
    }
    return key;
}

// Shared by the standalone encoding and the document change response, so both carry a document in
// the same form.
void writeDocument(ProtoWriter &writer, const FirestoreDocument &document)
{
    writer.writeString(1, document.name);
    writeFieldEntries(writer, 2, document.fields);
    if (document.updateTime)
        writer.writeMessage(4, [&](ProtoWriter &time) { writeTimestamp(time, *document.updateTime); });
}

QByteArray encodeDocument(const FirestoreDocument &document)
{
    ProtoWriter writer;
    writeDocument(writer, document);
    return writer.toBytes();
}

QByteArray encodeTargetChangeResponse(TargetChangeType type, const std::vector<qint32> &targetIds,
                                      const std::optional<QByteArray> &resumeToken, const std::optional<TargetChangeCause> &cause)
{
    ProtoWriter writer;
    writer.writeMessage(2, [&](ProtoWriter &change) {
        // noChange is expressed by leaving the field out.
        if (type != TargetChangeType::noChange)
            change.writeInt64(1, static_cast<qint64>(type));
        // With no target ids the field is absent from the message.
        writeRepeated(change, 2, targetIds, true);
        if (cause) {
            change.writeMessage(3, [&](ProtoWriter &status) {
                status.writeInt64(1, cause->code);
                // The code is written for every cause, the text only when there is one.
                if (!cause->message.isEmpty())
                    status.writeString(2, cause->message);
            });
        }
        // Tests for presence, not content: an empty token that was given still goes to the writer.
        if (resumeToken)
            change.writeBytes(4, *resumeToken);
    });
    return writer.toBytes();
}

QByteArray encodeDocumentChangeResponse(const FirestoreDocument &document, const std::vector<qint32> &targetIds,
                                        const std::vector<qint32> &removedTargetIds)
{
    ProtoWriter writer;
    writer.writeMessage(3, [&](ProtoWriter &change) {
        change.writeMessage(1, [&](ProtoWriter &nested) { writeDocument(nested, document); });
        // Both lists can be filled in one response, so a document may enter some targets while
        // leaving others.
        writeRepeated(change, 5, targetIds, true);
        writeRepeated(change, 6, removedTargetIds, true);
    });
    return writer.toBytes();
}

QByteArray encodeDocumentGoneResponse(bool deleted, const QString &name, const std::vector<qint32> &removedTargetIds, bool packed)
{
    ProtoWriter writer;
    // The two kinds of message differ in their own number and in where the ids go: 4 with ids in
    // field 6 when deleted, otherwise 6 with ids in field 2. The name is field 1 in both.
    writer.writeMessage(deleted ? 4 : 6, [&](ProtoWriter &gone) {
        gone.writeString(1, name);
        writeRepeated(gone, deleted ? 6 : 2, removedTargetIds, packed);
    });
    return writer.toBytes();
}

QByteArray encodeExistenceFilterResponse(qint32 count)
{
    ProtoWriter writer;
    writer.writeMessage(5, [&](ProtoWriter &filter) {
        // The target is fixed to the shared listen id, so the caller chooses only the count.
        filter.writeInt64(1, kListenTargetId);
        filter.writeInt64(2, count);
    });
    return writer.toBytes();
}

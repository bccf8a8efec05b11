/*
 * Holds the project's own Firestore codec against classes generated by protoc, so that a mistake
 * shared by the project's encoder and decoder cannot hide. Requests go one way: the own code
 * encodes, the generated class parses, and the test reads the fields through the generated
 * accessors. Responses go the other way: the generated class is filled and serialized, and the own
 * decoder reads the bytes. Single values are checked like requests, through a writer of their own.
 */
#include "firestore/firestore_messages.h"

#include "firestore_wire_check.pb.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <string>

// The own codec against protoc's code for the published field numbers: requests parse to the
// expected fields and serialize back to the same bytes (nothing unknown, nothing out of order);
// responses built by protoc's code decode right.

namespace {

std::string stdBytes(const QByteArray &bytes)
{
    return bytes.toStdString();
}

QByteArray ownBytes(const google::protobuf::Message &message)
{
    return QByteArray::fromStdString(message.SerializeAsString());
}

// Parses with the generated class and then serializes again for comparison. Failures are reported
// with EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// parse the caller still gets whatever was read.
template<typename Message>
Message parsed(const QByteArray &bytes)
{
    Message message;
    EXPECT_TRUE(message.ParseFromString(stdBytes(bytes)));
    // Serialization is in field-number order, as the own writer writes: equal bytes mean the
    // same fields with the same encodings.
    EXPECT_EQ(ownBytes(message).toHex(' '), bytes.toHex(' '));
    return message;
}

const QString kCheckDatabase = QStringLiteral("projects/p/databases/(default)");
const QString kCheckParent = kCheckDatabase + QStringLiteral("/documents/bands/b1");

} // namespace

TEST(FirestoreWireCheck, ListenRequestsParseToTheQueryTarget)
{
    const QueryFilter filter{AnyOf{{QueryFilter{FieldEquals{"ownerUid", FieldValue("u1")}}, QueryFilter{FieldEquals{"visibility", FieldValue("band")}}}}};
    // A resume token and a filter are both given, so this request covers the optional parts
    // together with the required ones.
    const auto request = parsed<wirecheck::ListenRequest>(encodeAddQueryTarget("notes", kCheckDatabase, kCheckParent, QByteArray("tok"), filter));
    EXPECT_EQ(request.database(), kCheckDatabase.toStdString());
    const auto &target = request.add_target();
    EXPECT_EQ(target.target_id(), 1);
    EXPECT_EQ(target.resume_token(), "tok");
    EXPECT_EQ(target.query().parent(), kCheckParent.toStdString());
    const auto &query = target.query().structured_query();
    ASSERT_EQ(query.from_size(), 1);
    EXPECT_EQ(query.from(0).collection_id(), "notes");
    const auto &composite = query.where().composite_filter();
    // "Any of" must arrive as OR: with another operator the server would return different
    // documents, although the two member filters looked right.
    EXPECT_EQ(composite.op(), wirecheck::CompositeFilter::OR);
    ASSERT_EQ(composite.filters_size(), 2);
    EXPECT_EQ(composite.filters(0).field_filter().field().field_path(), "ownerUid");
    EXPECT_EQ(composite.filters(0).field_filter().op(), wirecheck::FieldFilter::EQUAL);
    EXPECT_EQ(composite.filters(0).field_filter().value().string_value(), "u1");
    EXPECT_EQ(composite.filters(1).field_filter().value().string_value(), "band");
}

TEST(FirestoreWireCheck, CommitRequestsParseToOneWrite)
{
    const QString name = kCheckParent + QStringLiteral("/songs/s1");
    // One field is enough, and more could break the byte comparison in parsed(): fields is a
    // protobuf map, and the order in which its entries are serialized is not defined.
    const auto merge = parsed<wirecheck::CommitRequest>(encodeMergeCommit(kCheckDatabase, name, FieldMap{{"chart", FieldValue("{title: A}")}}));
    ASSERT_EQ(merge.writes_size(), 1);
    EXPECT_EQ(merge.writes(0).update().name(), name.toStdString());
    EXPECT_EQ(merge.writes(0).update().fields().at("chart").string_value(), "{title: A}");
    ASSERT_EQ(merge.writes(0).update_mask().field_paths_size(), 1);
    EXPECT_FALSE(merge.writes(0).has_current_document());

    const auto stamp = parsed<wirecheck::CommitRequest>(encodeUpdateCommit(kCheckDatabase, name, {}, {"lastSyncedAt"}));
    ASSERT_EQ(stamp.writes_size(), 1);
    // Presence and content are checked separately. The mask has to be there with zero paths, since
    // a mask that is missing and one that is empty mean different things to Firestore.
    EXPECT_TRUE(stamp.writes(0).has_update_mask());
    EXPECT_EQ(stamp.writes(0).update_mask().field_paths_size(), 0);
    EXPECT_TRUE(stamp.writes(0).current_document().exists());
    ASSERT_EQ(stamp.writes(0).update_transforms_size(), 1);
    EXPECT_EQ(stamp.writes(0).update_transforms(0).field_path(), "lastSyncedAt");
    // The timestamp is a request to the server to fill in its own time, so no client time is sent
    // for lastSyncedAt.
    EXPECT_EQ(stamp.writes(0).update_transforms(0).set_to_server_value(), wirecheck::DocumentTransform::FieldTransform::REQUEST_TIME);

    const auto removal = parsed<wirecheck::CommitRequest>(encodeDeleteCommit(kCheckDatabase, name));
    // The trailing underscore comes from protoc, which renames a field whose name is a C++
    // keyword.
    EXPECT_EQ(removal.writes(0).delete_(), name.toStdString());

    EXPECT_EQ(parsed<wirecheck::GetDocumentRequest>(encodeGetDocumentRequest(name)).name(), name.toStdString());
}

TEST(FirestoreWireCheck, EveryValueKindParsesToItsField)
{
    // Several cases hold a default: false, 0.0, the empty string. The value kinds form a oneof, so
    // the writer must write even a default; if it were skipped, as for an ordinary proto3 field,
    // the value would arrive with no kind set.
    const std::pair<FieldValue, wirecheck::Value::ValueTypeCase> cases[] = {
        {FieldValue(), wirecheck::Value::kNullValue},
        {FieldValue(false), wirecheck::Value::kBooleanValue},
        {FieldValue(-7), wirecheck::Value::kIntegerValue},
        {FieldValue(0.0), wirecheck::Value::kDoubleValue},
        {FieldValue(""), wirecheck::Value::kStringValue},
        {FieldValue(FieldTimestamp{-1500}), wirecheck::Value::kTimestampValue},
        {FieldValue(FieldList{FieldValue(1), FieldValue(FieldMap{{"k", FieldValue(true)}})}), wirecheck::Value::kArrayValue},
        {FieldValue(FieldMap{{"a", FieldValue(FieldList{})}}), wirecheck::Value::kMapValue},
    };
    for (const auto &[value, kind] : cases) {
        // Each value gets a fresh writer, so the bytes hold that one value and nothing left over
        // from the case before.
        ProtoWriter writer;
        writeValue(writer, value);
        const auto message = parsed<wirecheck::Value>(writer.toBytes());
        EXPECT_EQ(message.value_type_case(), kind) << describeFieldValue(value).toStdString();
    }
    ProtoWriter time;
    writeValue(time, FieldValue(FieldTimestamp{-1500}));
    // Copied with auto, not bound by reference: the parsed message is a temporary and is gone at
    // the end of this statement.
    const auto timestamp = parsed<wirecheck::Value>(time.toBytes()).timestamp_value();
    // Nanos must not be negative, so times before 1970 round down to the second: -1500 ms is -2 s
    // plus 500,000,000 ns. Plain integer division would give -1 s and a negative rest.
    EXPECT_EQ(timestamp.seconds(), -2);
    EXPECT_EQ(timestamp.nanos(), 500'000'000);
}

TEST(FirestoreWireCheck, ResponsesBuiltByProtocDecode)
{
    wirecheck::ListenResponse targetResponse;
    auto *change = targetResponse.mutable_target_change();
    change->set_target_change_type(wirecheck::TargetChange::REMOVE);
    change->add_target_ids(1);
    change->add_target_ids(2);
    change->mutable_cause()->set_code(7);
    change->mutable_cause()->set_message("Missing or insufficient permissions.");
    // The length is given because the token starts with a zero byte, which would otherwise end the
    // literal at once. Tokens are raw bytes and must come back with the zero in place.
    change->set_resume_token(std::string("\x00\x01", 2));
    // No expectation looks at the read time; it is set so that the decoder has to get past it.
    change->mutable_read_time()->set_seconds(5);
    const auto target = std::get<TargetChange>(decodeListenResponse(ownBytes(targetResponse)));
    EXPECT_EQ(target.type, TargetChangeType::remove);
    EXPECT_EQ(target.targetIds, (std::vector<qint32>{1, 2}));
    EXPECT_EQ(target.causeCode, 7);
    EXPECT_EQ(target.causeMessage, QStringLiteral("Missing or insufficient permissions."));
    EXPECT_EQ(target.resumeToken, QByteArray("\x00\x01", 2));

    wirecheck::ListenResponse documentResponse;
    // Points into documentResponse, which owns the document. It is used again in the last check,
    // so the response has to stay alive until then.
    auto *document = documentResponse.mutable_document_change()->mutable_document();
    document->set_name((kCheckParent + "/songs/s1").toStdString());
    (*document->mutable_fields())["title"].set_string_value("Ünïcode");
    (*document->mutable_fields())["bpm"].set_integer_value(120);
    (*document->mutable_fields())["updatedAt"].set_double_value(1.7e12);
    (*document->mutable_fields())["tags"].mutable_array_value()->add_values()->set_string_value("x");
    (*document->mutable_fields())["blob"].set_bytes_value("\xff");
    (*document->mutable_fields())["at"].mutable_timestamp_value()->set_nanos(999'999'999);
    (*document->mutable_fields())["geo"].mutable_geo_point_value()->set_latitude(1);
    document->mutable_update_time()->set_seconds(1);
    document->mutable_create_time()->set_seconds(1);
    documentResponse.mutable_document_change()->add_target_ids(1);
    documentResponse.mutable_document_change()->add_removed_target_ids(3);
    const auto documentChange = std::get<DocumentChange>(decodeListenResponse(ownBytes(documentResponse)));
    EXPECT_EQ(documentChange.document.id(), "s1");
    EXPECT_EQ(documentChange.targetIds, std::vector<qint32>{1});
    EXPECT_EQ(documentChange.removedTargetIds, std::vector<qint32>{3});
    // Fields are looked up by key below because the generated map promises no order on the wire.
    const FieldMap &fields = documentChange.document.fields;
    // All seven are counted, the geo point included: it has no value of its own in the result and
    // reads as null, but its key is kept, so the field does not look absent.
    EXPECT_EQ(fields.size(), 7U);
    EXPECT_EQ(*findField(fields, "title"), FieldValue(QStringLiteral("Ünïcode")));
    EXPECT_EQ(*findField(fields, "bpm"), FieldValue(120));
    EXPECT_EQ(*findField(fields, "updatedAt"), FieldValue(1.7e12));
    EXPECT_EQ(*findField(fields, "tags"), FieldValue(FieldList{FieldValue("x")}));
    // The byte ff is not valid UTF-8, so a decoder that passed bytes through a string conversion
    // would change it.
    EXPECT_EQ(*findField(fields, "blob"), FieldValue(QByteArray("\xff")));
    // Times are kept in milliseconds and cut, not rounded: 999,999,999 ns gives 999, where
    // rounding would give 1000 and move the time into the next second.
    EXPECT_EQ(*findField(fields, "at"), FieldValue(FieldTimestamp{999}));
    EXPECT_TRUE(findField(fields, "geo")->isNull());
    EXPECT_EQ(documentChange.document.updateTime, FieldTimestamp{1000});

    wirecheck::ListenResponse deleteResponse;
    deleteResponse.mutable_document_delete()->set_document("a/b");
    deleteResponse.mutable_document_delete()->add_removed_target_ids(1);
    // A deleted document and one that merely left the query are separate response fields, yet both
    // decode to DocumentGone, so the code that consumes them has one case to handle.
    EXPECT_EQ(std::get<DocumentGone>(decodeListenResponse(ownBytes(deleteResponse))).removedTargetIds, std::vector<qint32>{1});

    wirecheck::ListenResponse removeResponse;
    removeResponse.mutable_document_remove()->set_document("a/c");
    removeResponse.mutable_document_remove()->add_removed_target_ids(1);
    const auto removed = std::get<DocumentGone>(decodeListenResponse(ownBytes(removeResponse)));
    EXPECT_EQ(removed.id(), "c");
    EXPECT_EQ(removed.removedTargetIds, std::vector<qint32>{1});

    wirecheck::ListenResponse filterResponse;
    filterResponse.mutable_filter()->set_target_id(1);
    filterResponse.mutable_filter()->set_count(12);
    EXPECT_EQ(std::get<ExistenceFilter>(decodeListenResponse(ownBytes(filterResponse))).count, 12);

    // The same document is decoded once more on its own, without the listen response around it, as
    // a read of a single document delivers it.
    EXPECT_EQ(decodeDocument(ownBytes(*document)).id(), "s1");
}

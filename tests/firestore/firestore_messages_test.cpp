/*
 * Checks how Firestore requests are encoded and responses decoded, without any network. Some
 * messages are compared with or decoded from bytes written out in hex, which pins field numbers
 * and wire types; the others go through an encoder and its matching decoder, which shows that
 * values, order and presence survive. A round trip alone would miss a mistake made the same way on
 * both sides, so the literal bytes should not be replaced by generated ones. The last test cuts
 * and distorts input to check that decoding fails with a format error.
 */
#include "firestore/firestore_messages.h"

#include "fakes/firestore_wire.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

QByteArray wireHex(const char *spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

const QString kDatabase = QStringLiteral("projects/p/databases/(default)");
const QString kBandName = kDatabase + QStringLiteral("/documents/bands/b1");

} // namespace

// Reading the expected bytes: 0a 01 64 is field 1 with one byte, "d"; 12 12 opens field 2 with 18
// bytes, of which the query takes 16 and the closing 28 01, target_id 1, takes two.
TEST(FirestoreMessages, ListenRequestHoldsOnlyTheQueryTarget)
{
    // database "d"; add_target {query {parent "P", structured_query {from {collection_id "songs"}}}, target_id 1}
    const char *expected = "0a 01 64 12 12 12 0e 0a 01 50 12 09 12 07 12 05 73 6f 6e 67 73 28 01";
    EXPECT_EQ(encodeAddQueryTarget("songs", "d", "P", std::nullopt, std::nullopt).toHex(' '), expected);
    // An empty resume token gives the same bytes as none, so a caller without a saved token may
    // pass either.
    EXPECT_EQ(encodeAddQueryTarget("songs", "d", "P", QByteArray(), std::nullopt).toHex(' '), expected);

    const ListenRequestFields resumed = decodeListenRequest(encodeAddQueryTarget("songs", kDatabase, kBandName, QByteArray("tk"), std::nullopt));
    EXPECT_EQ(resumed.database, kDatabase);
    EXPECT_EQ(resumed.parent, kBandName);
    EXPECT_EQ(resumed.collectionIds, QStringList{"songs"});
    EXPECT_FALSE(resumed.allDescendants);
    EXPECT_EQ(resumed.resumeToken, QByteArray("tk"));
    EXPECT_EQ(resumed.targetId, 1);
    EXPECT_FALSE(resumed.filter);
    // Anything the decoder met beyond the named parts would be collected here, so an extra field
    // in the request fails the test.
    EXPECT_TRUE(resumed.otherFields.empty());
}

// Two equality filters joined by "any of" must come back as the same pair in the same order, each
// with its own path and value.
TEST(FirestoreMessages, AnyOfFilterKeepsItsMembersInOrder)
{
    const QueryFilter filter{AnyOf{{QueryFilter{FieldEquals{"ownerUid", FieldValue("u1")}}, QueryFilter{FieldEquals{"visibility", FieldValue("band")}}}}};
    const ListenRequestFields request = decodeListenRequest(encodeAddQueryTarget("notes", kDatabase, kBandName, std::nullopt, filter));
    ASSERT_TRUE(request.filter);
    const auto *anyOf = std::get_if<AnyOf>(&request.filter->kind);
    ASSERT_TRUE(anyOf);
    ASSERT_EQ(anyOf->filters.size(), 2U);
    const auto &first = std::get<FieldEquals>(anyOf->filters[0].kind);
    const auto &second = std::get<FieldEquals>(anyOf->filters[1].kind);
    EXPECT_EQ(first.fieldPath, "ownerUid");
    EXPECT_EQ(first.value, FieldValue("u1"));
    EXPECT_EQ(second.fieldPath, "visibility");
    EXPECT_EQ(second.value, FieldValue("band"));
}

// A key is plain when it starts with an ASCII letter or underscore and goes on with those or
// digits. Others get backticks, with a backslash before each inner backtick or backslash: the
// three characters a\b become six, `a\\b`. Unquoting must restore the key exactly.
TEST(FirestoreMessages, MaskPathsQuoteEveryKeyThatIsNotPlain)
{
    const std::pair<const char *, const char *> cases[] = {
        {"updatedAt", "updatedAt"}, {"name_2", "name_2"},   {"_x", "_x"},           {"2nd", "`2nd`"},
        {"a.b", "`a.b`"},           {"a b", "`a b`"},       {"a-b", "`a-b`"},       {"a`b", "`a\\`b`"},
        {"a\\b", "`a\\\\b`"},       {"", "``"},             {"é", "`é`"},
    };
    for (const auto &[key, path] : cases) {
        EXPECT_EQ(quoteFieldPath(QString::fromUtf8(key)), QString::fromUtf8(path)) << key;
        EXPECT_EQ(unquoteFieldPath(quoteFieldPath(QString::fromUtf8(key))), QString::fromUtf8(key)) << key;
    }
}

// Without field values the mask is still written, as the empty 1a 00. Firestore replaces the whole
// document when a write has no mask, so dropping it would wipe the fields that should stay.
TEST(FirestoreMessages, CommitsWriteOneWriteOfTheirKind)
{
    // database "d"; writes {update {name "n"}, update_mask {}, current_document {exists true},
    // update_transforms {field_path "lastSyncedAt", set_to_server_value REQUEST_TIME}}
    EXPECT_EQ(encodeUpdateCommit("d", "n", {}, {"lastSyncedAt"}).toHex(' '),
              wireHex("0a 01 64 12 1d 0a 03 0a 01 6e 1a 00 22 02 08 01 3a 10 0a 0c 6c 61 73 74 53 79 6e 63 65 64 41 74 10 01").toHex(' '));

    const QString name = kBandName + QStringLiteral("/songs/s1");
    const CommitRequestFields merge = decodeCommitRequest(
        encodeMergeCommit(kDatabase, name, FieldMap{{"title", FieldValue("A")}, {"a.b", FieldValue(2)}, {"updatedAt", FieldValue(5.0)}}));
    EXPECT_EQ(merge.database, kDatabase);
    ASSERT_EQ(merge.writes.size(), 1U);
    ASSERT_TRUE(merge.writes[0].update);
    EXPECT_EQ(merge.writes[0].update->name, name);
    EXPECT_EQ(merge.writes[0].update->fields, (FieldMap{{"title", FieldValue("A")}, {"a.b", FieldValue(2)}, {"updatedAt", FieldValue(5.0)}}));
    // The mask names the keys in map order and quotes "a.b", because an unquoted dot would mean
    // field b inside a. The field map itself keeps the raw key.
    EXPECT_EQ(merge.writes[0].maskPaths, (QStringList{"title", "`a.b`", "updatedAt"}));
    // A merge sets no precondition, so it also creates a missing document; the update below
    // requires one that exists.
    EXPECT_FALSE(merge.writes[0].exists);
    EXPECT_TRUE(merge.writes[0].requestTimeFields.isEmpty());

    const CommitRequestFields role = decodeCommitRequest(encodeUpdateCommit(kDatabase, name, FieldMap{{"role", FieldValue("leader")}}));
    ASSERT_EQ(role.writes.size(), 1U);
    EXPECT_EQ(role.writes[0].maskPaths, QStringList{"role"});
    EXPECT_EQ(role.writes[0].exists, true);

    const CommitRequestFields removal = decodeCommitRequest(encodeDeleteCommit(kDatabase, name));
    ASSERT_EQ(removal.writes.size(), 1U);
    EXPECT_EQ(removal.writes[0].deleteName, name);
    EXPECT_FALSE(removal.writes[0].update);
    // A delete carries no precondition either, so deleting a document that is already gone is not
    // an error.
    EXPECT_FALSE(removal.writes[0].exists);

    EXPECT_EQ(decodeGetDocumentRequest(encodeGetDocumentRequest(name)), name);
}

TEST(FirestoreMessages, DecodesListenResponsesByTheirFirstKnownField)
{
    // A target change followed by a document change decodes as the target change.
    const QByteArray both = encodeTargetChangeResponse(TargetChangeType::current, {1}, QByteArray("t1")) +
                            encodeDocumentChangeResponse(FirestoreDocument{"x/y", {}, {}}, {1});
    const ListenResponse response = decodeListenResponse(both);
    const auto *change = std::get_if<TargetChange>(&response);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->type, TargetChangeType::current);
    EXPECT_EQ(change->resumeToken, QByteArray("t1"));
    // appliesTo() without an argument asks about the client's own target, which has id 1 in the
    // requests above. The change for target 2 further down therefore does not apply.
    EXPECT_TRUE(change->appliesTo());

    // The bytes are field 2 with two bytes inside, type 7. A type outside the known set decodes as
    // unknown instead of failing, so a newer server does not break the listen.
    const auto typeSeven = std::get<TargetChange>(decodeListenResponse(wireHex("12 02 08 07")));
    EXPECT_EQ(typeSeven.type, TargetChangeType::unknown);
    EXPECT_FALSE(typeSeven.causeCode);

    const auto removed = std::get<TargetChange>(
        decodeListenResponse(encodeTargetChangeResponse(TargetChangeType::remove, {2}, std::nullopt, TargetChangeCause{7, "denied"})));
    EXPECT_EQ(removed.causeCode, 7);
    EXPECT_EQ(removed.causeMessage, QStringLiteral("denied"));
    EXPECT_FALSE(removed.appliesTo());

    // Repeated integers may arrive packed into one field or as one field each, and a decoder has
    // to take both. The value 300 needs two varint bytes, so a reader that takes one byte per id
    // would fail.
    for (const bool packed : {true, false}) {
        const auto gone = std::get<DocumentGone>(decodeListenResponse(encodeDocumentGoneResponse(true, "a/b/c", {1, 3, 300}, packed)));
        EXPECT_EQ(gone.removedTargetIds, (std::vector<qint32>{1, 3, 300}));
        EXPECT_EQ(gone.id(), "c");
    }
    const auto removedDoc = std::get<DocumentGone>(decodeListenResponse(encodeDocumentGoneResponse(false, "plain", {1})));
    // The id is the last path segment, "c" for "a/b/c"; a name without a slash is its own id.
    EXPECT_EQ(removedDoc.id(), "plain");
    EXPECT_EQ(removedDoc.removedTargetIds, std::vector<qint32>{1});

    // A document change without a document.
    const auto empty = std::get<DocumentChange>(decodeListenResponse(wireHex("1a 02 28 01")));
    EXPECT_TRUE(empty.document.name.isEmpty());
    EXPECT_TRUE(empty.document.id().isEmpty());
    EXPECT_EQ(empty.targetIds, std::vector<qint32>{1});

    EXPECT_EQ(std::get<ExistenceFilter>(decodeListenResponse(encodeExistenceFilterResponse(42))).count, 42);
    // Field 1 is empty and field 7 holds 5. Neither is a response the decoder knows, so the result
    // is the unknown kind and not an error.
    EXPECT_TRUE(std::holds_alternative<UnknownListenResponse>(decodeListenResponse(wireHex("0a 00 38 05"))));
}

TEST(FirestoreMessages, DocumentsReadBackTheirFieldsAndTimes)
{
    // The joined time ends in 123 ms, so a conversion that dropped the part below a second would
    // show up here.
    const FirestoreDocument written{kBandName + "/members/u1",
                                    FieldMap{{"role", FieldValue("leader")}, {"joinedAt", FieldValue(FieldTimestamp{1'700'000'000'123})}},
                                    FieldTimestamp{1'700'000'001'000}};
    const QByteArray bytes = encodeDocument(written);
    const FirestoreDocument read = decodeDocument(bytes);
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.id(), "u1");
    EXPECT_EQ(read.fields, written.fields);
    EXPECT_EQ(read.updateTime, written.updateTime);
}

// Every cut of a well-formed response either fails with a format error or decodes a message
// that ends at a field boundary; never a crash, never a half-read field.
TEST(FirestoreMessages, TruncatedResponsesFailOrStopAtAFieldBoundary)
{
    const FirestoreDocument document{kBandName + "/songs/s1",
                                     FieldMap{{"title", FieldValue("Long title")}, {"list", FieldValue(FieldList{1, 2.5, "x"})}},
                                     FieldTimestamp{1500}};
    const QByteArray whole = encodeDocumentChangeResponse(document, {1});
    int failures = 0;
    // Starts at 1 because zero bytes are a valid, empty protobuf message. A cut at 1 leaves a tag
    // without its length, and later cuts leave fewer bytes than the length promises.
    for (qsizetype cut = 1; cut < whole.size(); ++cut) {
        try {
            decodeListenResponse(whole.first(cut));
        } catch (const ProtoFormatError &) {
            ++failures;
        }
    }
    // The outer message's length covers the rest, so every cut fails.
    EXPECT_EQ(failures, whole.size() - 1);
    EXPECT_THROW(decodeDocument(QByteArray(encodeDocument(document)).chopped(1)), ProtoFormatError);
    // A known field of the wrong wire type: document_change as a varint.
    EXPECT_THROW(decodeListenResponse(wireHex("18 01")), ProtoFormatError);
}

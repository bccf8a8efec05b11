/*
 * Feeds hand-built listen responses to the aggregator and checks when it yields a batch and what
 * the batch holds. Changes stay pending until the target is current; from then on a no-change
 * message releases them as well. The aggregator carries known documents and the resume token from
 * one connection to the next, so the order of beginConnection() and the responses decides whether
 * a batch is a full set or a delta. No session, server or clock is involved.
 */
#include "firestore/watch_aggregator.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Responses carry full resource names, while batches carry the last segment alone.
const QString kSongsPrefix = QStringLiteral("projects/p/databases/(default)/documents/bands/b1/songs/");

// Target 1 is the one the aggregator follows. The two lists say which targets the document matches
// now and which it has stopped matching; a document with an empty first list and 1 in the second
// has left the result without being deleted.
ListenResponse changed(const QString &id, FieldMap fields, std::vector<qint32> targetIds = {1}, std::vector<qint32> removed = {})
{
    return DocumentChange{FirestoreDocument{kSongsPrefix + id, std::move(fields), std::nullopt}, std::move(targetIds), std::move(removed)};
}

ListenResponse gone(const QString &id, std::vector<qint32> removed = {1})
{
    return DocumentGone{kSongsPrefix + id, std::move(removed)};
}

// An empty id list addresses all targets at once, which is how the no-change messages below are
// sent.
ListenResponse target(TargetChangeType type, std::optional<QByteArray> token = std::nullopt, std::vector<qint32> ids = {1})
{
    return TargetChange{type, std::move(ids), std::move(token), std::nullopt, std::nullopt};
}

// The batch's documents in a compact form: "s1{title}" for a document, "-s1" for a removal.
QStringList summary(const WatchBatch &batch)
{
    QStringList lines;
    for (const WatchedDocument &document : batch.documents) {
        if (!document.fields) {
            lines << QLatin1Char('-') + document.id;
            continue;
        }
        // A missing title or one that is not text shows as empty braces, as in "ok{}".
        const FieldValue *title = findField(*document.fields, "title");
        lines << document.id + QLatin1Char('{') + (title && title->get<QString>() ? *title->get<QString>() : QString()) + QLatin1Char('}');
    }
    return lines;
}

// Feeds the responses and answers the batches they yield.
std::vector<WatchBatch> feed(WatchAggregator &aggregator, const std::vector<ListenResponse> &responses)
{
    std::vector<WatchBatch> batches;
    for (const ListenResponse &response : responses) {
        // Most responses only add to what is pending, so the batches returned can be far fewer
        // than the responses.
        if (auto batch = aggregator.onResponse(response))
            batches.push_back(std::move(*batch));
    }
    return batches;
}

} // namespace

TEST(WatchAggregator, FirstConnectionYieldsOneFullSetAndStoresTheToken)
{
    WatchAggregator aggregator;
    aggregator.beginConnection(false);
    const auto batches = feed(aggregator, {target(TargetChangeType::add), changed("s1", {{"title", "One"}, {"__removed", true}}),
                                           changed("s2", {{"title", "Two"}, {"id", "spoofed"}}), target(TargetChangeType::current, "t1")});
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_TRUE(batches[0].fullSet);
    EXPECT_EQ(summary(batches[0]), (QStringList{"s1{One}", "s2{Two}"}));
    EXPECT_EQ(batches[0].presentIds, (QSet<QString>{"s1", "s2"}));
    // A document's fields stay its own whatever their names: the id and the removal stand beside them.
    EXPECT_EQ(batches[0].documents[0], (WatchedDocument{"s1", FieldMap{{"title", "One"}, {"__removed", true}}}));
    EXPECT_EQ(batches[0].documents[1], (WatchedDocument{"s2", FieldMap{{"title", "Two"}, {"id", "spoofed"}}}));
    EXPECT_EQ(aggregator.resumeToken(), QByteArray("t1"));
}

TEST(WatchAggregator, ResumedConnectionYieldsDeltasAtEachConsistentPoint)
{
    WatchAggregator aggregator;
    aggregator.beginConnection(false);
    feed(aggregator, {changed("s1", {{"title", "One"}}), changed("s2", {{"title", "Two"}}), target(TargetChangeType::current, "t1")});

    // Passing true keeps the token and the known documents, so the next flush is a delta. Passing
    // false forgets both and makes the next flush a full set.
    aggregator.beginConnection(true);
    EXPECT_EQ(aggregator.resumeToken(), QByteArray("t1"));
    // A no-change with a token before current stores the token and yields nothing.
    EXPECT_TRUE(feed(aggregator, {target(TargetChangeType::noChange, "t2", {})}).empty());
    EXPECT_EQ(aggregator.resumeToken(), QByteArray("t2"));
    // s3 arrives twice before the flush. It keeps its first place, ahead of the removal of s2, but
    // carries the later fields.
    auto batches = feed(aggregator, {changed("s1", {{"title", "Uno"}}), changed("s3", {{"title", "Three"}}), gone("s2"),
                                     changed("s3", {{"title", "Tres"}}), target(TargetChangeType::current, QByteArray())});
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_FALSE(batches[0].fullSet);
    // The list of present ids belongs to full sets; a delta leaves it empty, which does not mean
    // that no documents exist.
    EXPECT_TRUE(batches[0].presentIds.isEmpty());
    EXPECT_EQ(summary(batches[0]), (QStringList{"s1{Uno}", "s3{Tres}", "-s2"}));
    // An empty token keeps the stored one.
    EXPECT_EQ(aggregator.resumeToken(), QByteArray("t2"));

    // Once current, a no-change flushes what is pending; nothing pending yields nothing.
    batches = feed(aggregator, {changed("s4", {{"title", "Four"}}, {1}, {}), target(TargetChangeType::noChange, "t3", {}),
                                target(TargetChangeType::noChange, "t4", {})});
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(summary(batches[0]), QStringList{"s4{Four}"});
    // A document that stops matching the target is removed.
    batches = feed(aggregator, {changed("s1", {{"title", "Uno"}}, {}, {1}), target(TargetChangeType::noChange, "t5", {})});
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(summary(batches[0]), QStringList{"-s1"});
}

TEST(WatchAggregator, ResetMakesTheNextFlushAFullSetWithRemovals)
{
    WatchAggregator aggregator;
    aggregator.beginConnection(false);
    feed(aggregator, {changed("s1", {{"title", "One"}}), changed("s2", {{"title", "Two"}}), target(TargetChangeType::current, "t1")});
    // s9 was pending when the reset came and is dropped without a trace. s1 was known from the
    // first set and is not sent again, so it becomes a removal, while s2 is delivered again
    // although it did not change.
    const auto batches = feed(aggregator, {changed("s9", {{"title", "Lost"}}), target(TargetChangeType::reset),
                                           changed("s2", {{"title", "Two"}}), changed("s3", {{"title", "Three"}}),
                                           target(TargetChangeType::current, "t2")});
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_TRUE(batches[0].fullSet);
    EXPECT_EQ(summary(batches[0]), (QStringList{"-s1", "s2{Two}", "s3{Three}"}));
    EXPECT_EQ(batches[0].presentIds, (QSet<QString>{"s2", "s3"}));
}

TEST(WatchAggregator, ExistenceFilterAsksForAResyncOnlyWhenTheCountDisagrees)
{
    WatchAggregator aggregator;
    aggregator.beginConnection(false);
    feed(aggregator, {changed("s1", {}), changed("s2", {}), target(TargetChangeType::current, "t1")});
    // Known 2, one pending addition, one pending removal of a known document.
    feed(aggregator, {changed("s3", {}), gone("s1"), ExistenceFilter{2}});
    EXPECT_FALSE(aggregator.needsResync());
    feed(aggregator, {ExistenceFilter{3}});
    EXPECT_TRUE(aggregator.needsResync());
    // Starting afresh clears the request to re-sync together with the token. Otherwise the new
    // connection would be judged by a disagreement that its full set is about to settle.
    aggregator.beginConnection(false);
    EXPECT_FALSE(aggregator.needsResync());
    EXPECT_FALSE(aggregator.resumeToken());
    // Before the first full set the projected size is the pending documents.
    feed(aggregator, {changed("s1", {}), ExistenceFilter{1}});
    EXPECT_FALSE(aggregator.needsResync());
}

TEST(WatchAggregator, IgnoresOtherTargetsAndUnusableIds)
{
    WatchAggregator aggregator;
    aggregator.beginConnection(false);
    // The first two responses concern target 2. The next three have an id of two dots, an id with
    // a control character, and no name at all. The current message for target 2 must neither flush
    // nor store its token "t9"; the last one, with an empty id list, does both.
    const auto batches = feed(aggregator, {changed("s1", {}, {2}), gone("s2", {2}), changed("..", {}), changed("a\x01b", {}),
                                           DocumentChange{}, target(TargetChangeType::current, "t9", {2}), changed("ok", {}),
                                           target(TargetChangeType::current, "t1", {})});
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(summary(batches[0]), QStringList{"ok{}"});
    EXPECT_EQ(aggregator.resumeToken(), QByteArray("t1"));
}

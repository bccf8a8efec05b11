/*
 * Pins down how records are turned into JSON field maps and back, and how tolerant each reader is.
 * Songs, setlists and notes are written with a fixed key order, then read from maps that are
 * empty, partly wrong or wholly wrong, to separate the values that fall back to a default from
 * those that throw DecodeError. The later tests cover the comparison that decides whether a song's
 * content changed, the time helpers, and the stricter codec for tags and entries held as text.
 */
#include "fakes/virtual_clock.h"
#include "records/decode_error.h"
#include "records/field_times.h"
#include "records/json_codec.h"
#include "records/sync_field_maps.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

QDateTime atMillis(qint64 millis)
{
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
}

// Leaves most optional fields unset, so the written map shows how absent values are stored.
Song plainSong()
{
    return Song({.id = "s1",
                 .bandId = "b1",
                 .details = {.title = "T", .artist = "A", .tags = {"x", "y"}, .chordproBody = "{key: G}\nla"},
                 .chartIsPdf = false,
                 .updatedAt = atMillis(1'700'000'000'000),
                 .updatedBy = "u",
                 .deleted = false});
}

// Collects the keys in iteration order. The order needs its own check, because jsonDeepEqual
// treats objects with the same members in another order as equal.
std::vector<std::string> keysOf(const Json &json)
{
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

} // namespace

TEST(SongFields, WritesAllSixteenKeysInOrder)
{
    const Json fields = songToFields(plainSong());
    EXPECT_EQ(keysOf(fields), (std::vector<std::string>{"title", "artist", "songKey", "tempo", "tags", "durationSeconds",
                                                         "autoscrollSeconds", "chordproBody", "spotifyUrl", "audioUrl",
                                                         "youtubeUrl", "chartIsPdf", "updatedAt", "updatedBy",
                                                         "chartUpdatedAt", "deleted"}));
    // An unset value keeps its key and is written as null. A false chartIsPdf is also written as
    // null, and reads back as false below.
    EXPECT_TRUE(fields["songKey"].is_null());
    EXPECT_TRUE(fields["chartIsPdf"].is_null());
    EXPECT_EQ(fields["updatedAt"], 1'700'000'000'000);

    const Song back = songFromFields("s1", "b1", fields);
    EXPECT_FALSE(back.chartIsPdf());
    EXPECT_FALSE(back.songKey());
    EXPECT_EQ(back.tags(), (QStringList{"x", "y"}));
    // Records have no equality; their maps do.
    EXPECT_TRUE(jsonDeepEqual(songToFields(back), fields));

    const Song pdf = plainSong().copyWith({.chartUpdatedAt = atMillis(5'123)});
    // In contrast to false, true is written as a real boolean.
    EXPECT_EQ(songToFields(Song({.id = "p", .chartIsPdf = true}))["chartIsPdf"], true);
    EXPECT_EQ(songToFields(pdf)["chartUpdatedAt"], 5'123);
}

TEST(SongFields, ReadsDefaultsTolerantTagsAndTruncatedNumbers)
{
    // Missing keys do not fail: text becomes empty, updatedAt becomes the epoch, and optional
    // times stay unset. The two ids come from the arguments, not from the map.
    const Song empty = songFromFields("s", "b", Json::object());
    EXPECT_EQ(empty.title(), "");
    EXPECT_TRUE(empty.tags().isEmpty());
    EXPECT_EQ(empty.updatedAt(), atMillis(0));
    EXPECT_FALSE(empty.chartUpdatedAt());
    EXPECT_FALSE(empty.deleted());
    EXPECT_EQ(empty.id(), "s");
    EXPECT_EQ(empty.bandId(), "b");

    // Fractions are cut toward zero, so 120.9 gives 120 and -5.7 gives -5, not -6. Tags that are
    // not strings are skipped one by one, and an unknown key is ignored.
    const Song read = songFromFields("s", "b", Json::parse(R"({"tags":["a",3,null],"tempo":120.9,"durationSeconds":-5.7,
        "updatedAt":1700000000123,"unknown":{"x":1}})"));
    EXPECT_EQ(read.tags(), QStringList{"a"});
    EXPECT_EQ(read.tempo(), 120);
    EXPECT_EQ(read.durationSeconds(), -5);
    EXPECT_EQ(read.updatedAt().toMSecsSinceEpoch(), 1'700'000'000'123);

    // A tags value that is not a list counts as no tags, while a wrongly typed title or tempo
    // throws.
    EXPECT_TRUE(songFromFields("s", "b", Json::parse(R"({"tags":"a"})")).tags().isEmpty());
}

TEST(SongFields, WronglyTypedValuesFailTheWholeMap)
{
    // Besides wrong types, this covers numbers that a signed 64-bit integer cannot hold:
    // 18446744073709551615 is 2^64 - 1, and -1e19 lies below the minimum of about -9.22e18. NaN
    // and the infinities are set directly because JSON text has no form for them.
    const Json invalid[] = {
        Json::parse(R"({"title":5})"),
        Json::parse(R"({"deleted":"yes"})"),
        Json::parse(R"({"tempo":"120"})"),
        Json::parse(R"({"chartIsPdf":1})"),
        Json::parse(R"({"updatedAt":"2024"})"),
        Json::parse(R"({"tempo":1e30})"),
        Json::parse(R"({"tempo":18446744073709551615})"),
        Json::parse(R"({"updatedAt":-1e19})"),
        Json{{"tempo", std::numeric_limits<double>::quiet_NaN()}},
        Json{{"durationSeconds", std::numeric_limits<double>::infinity()}},
        Json{{"updatedAt", -std::numeric_limits<double>::infinity()}},
        Json::parse(R"([1,2])"),
    };
    for (const Json &fields : invalid)
        EXPECT_THROW(songFromFields("s", "b", fields), DecodeError) << fields.dump();
}

TEST(SetlistFields, KeepOnlyTheEntriesThatParse)
{
    // A capo override of 0 is a set value, so it must appear in the output, while the unset key
    // and tempo overrides leave no key at all.
    const Setlist setlist({.id = "l", .bandId = "b", .name = "Gig",
                           .entries = {SetlistEntry({.songId = "s", .order = 0, .capoOverride = 0})},
                           .updatedAt = atMillis(2000), .updatedBy = "u", .deleted = true});
    const Json fields = setlistToFields(setlist);
    EXPECT_EQ(compactJson(fields),
              R"({"name":"Gig","entries":[{"songId":"s","order":0,"capoOverride":0}],"updatedAt":2000,"updatedBy":"u","deleted":true})");

    // Two of the five elements survive. The 5 is no object, "c" has no order, and "d" has a tempo
    // override of the wrong type; each drops out alone without failing the setlist.
    const Setlist read = setlistFromFields("l", "b", Json::parse(R"({"entries":[{"songId":"a","order":1},5,{"songId":"c"},
        {"songId":"d","order":2,"tempoOverride":"x"},{"songId":"e","order":3}]})"));
    ASSERT_EQ(read.entries().size(), 2u);
    EXPECT_EQ(read.entries()[0].songId(), "a");
    EXPECT_EQ(read.entries()[1].songId(), "e");
    EXPECT_TRUE(setlistFromFields("l", "b", Json::parse(R"({"entries":{"a":1}})")).entries().empty());
    // The tolerance ends at the entries: a name of the wrong type still throws.
    EXPECT_THROW(setlistFromFields("l", "b", Json::parse(R"({"name":[]})")), DecodeError);
}

TEST(NoteFields, WriteInOrderAndReadVisibilityExactly)
{
    // The record's memberId is stored under the key "ownerUid", so renaming either side alone
    // would break the mapping.
    const Note note({.id = "n", .bandId = "b", .songId = "s", .memberId = "m", .visibility = NoteVisibility::Band,
                     .lineAnchor = 4, .anchorText = "fp", .anchorOccurrence = 1, .body = "hi", .updatedAt = atMillis(3000),
                     .updatedBy = "m", .deleted = false});
    EXPECT_EQ(compactJson(noteToFields(note)),
              R"({"songId":"s","ownerUid":"m","visibility":"band","lineAnchor":4,"anchorText":"fp","anchorOccurrence":1,"body":"hi","updatedAt":3000,"updatedBy":"m","deleted":false})");

    struct Case {
        Json visibility;
        NoteVisibility expected;
    };
    // Only the exact lower-case "band" gives Band. Other spellings, other types and null all fall
    // back to Private instead of throwing.
    const Case cases[] = {{"band", NoteVisibility::Band}, {"Band", NoteVisibility::Private}, {5, NoteVisibility::Private},
                          {nullptr, NoteVisibility::Private}, {"private", NoteVisibility::Private}};
    for (const Case &c : cases) {
        const Note read = noteFromFields("n", "b", Json{{"visibility", c.visibility}});
        EXPECT_EQ(read.visibility(), c.expected) << c.visibility.dump();
        // The map holds nothing but the visibility, so these two show the defaults: occurrence 0
        // and no line anchor.
        EXPECT_EQ(read.anchorOccurrence(), 0);
        EXPECT_FALSE(read.lineAnchor());
    }
    EXPECT_EQ(noteFromFields("n", "b", Json::parse(R"({"ownerUid":"x"})")).memberId(), "x");
    EXPECT_THROW(noteFromFields("n", "b", Json::parse(R"({"lineAnchor":"3"})")), DecodeError);
}

TEST(SongWorkChanged, IgnoresMetadataLinesAndComparesOtherFieldsDeeply)
{
    // The two texts differ just by the {key: A} line, which does not count as a change to the
    // song's work.
    EXPECT_FALSE(songWorkChanged("chordproBody", "la\n", "{key: A}\nla\n"));
    // A null body and an empty one count as equal, whereas a number as body throws.
    EXPECT_FALSE(songWorkChanged("chordproBody", nullptr, ""));
    EXPECT_TRUE(songWorkChanged("chordproBody", "la", "lo"));
    EXPECT_THROW(songWorkChanged("chordproBody", 5, "la"), DecodeError);
    // Order matters in a list but not among the keys of an object, as the next check shows.
    EXPECT_TRUE(songWorkChanged("tags", Json::parse(R"(["a","b"])"), Json::parse(R"(["b","a"])")));
    EXPECT_FALSE(songWorkChanged("extra", Json::parse(R"({"a":1,"b":[2]})"), Json::parse(R"({"b":[2],"a":1})")));
    EXPECT_TRUE(songWorkChanged("title", "a", nullptr));
}

TEST(FieldTimes, WholeSecondsAndTheEpochDefault)
{
    // The 999 ms are dropped, not rounded up to the next second.
    VirtualClock clock(1'700'000'000'999);
    EXPECT_EQ(wholeSecondNow(clock).toMSecsSinceEpoch(), 1'700'000'000'000);
    EXPECT_EQ(wholeSecondNow(clock).timeSpec(), Qt::UTC);
    EXPECT_EQ(fieldsUpdatedAt(Json::object()), atMillis(0));
    EXPECT_EQ(fieldsUpdatedAt(Json{{"updatedAt", 1500.7}}), atMillis(1500));
    // A null chart time stays absent here; it does not become the epoch, as a missing updatedAt
    // does.
    EXPECT_FALSE(fieldsAttributionAt(Json{{"chartUpdatedAt", nullptr}}));
    EXPECT_EQ(fieldsAttributionAt(Json{{"chartUpdatedAt", 42}}), atMillis(42));
}

TEST(JsonColumns, StrictCodec)
{
    EXPECT_TRUE(JsonCodec::decodeTags("[]").isEmpty());
    EXPECT_EQ(JsonCodec::decodeTags(R"(["a","b c"])"), (QStringList{"a", "b c"}));
    EXPECT_EQ(JsonCodec::encodeTags({"a", "b\"c"}), R"(["a","b\"c"])");
    // Unlike songFromFields, which skips bad tags, this decoder rejects the whole text for one
    // wrong element. Empty text is an error too; no tags must be written as "[]".
    for (const char *bad : {"", "{}", "[1]", "[\"a\",null]", "not json"})
        EXPECT_THROW(JsonCodec::decodeTags(bad), DecodeError) << bad;

    // A break has no type of its own in the text: it is an entry whose songId is "break:" followed
    // by the label.
    const std::vector<SetlistEntry> entries = {SetlistEntry({.songId = "s", .order = 0}), SetlistEntry::breakEntry("Pause", 1)};
    const QString text = JsonCodec::encodeEntries(entries);
    EXPECT_EQ(text, R"([{"songId":"s","order":0},{"songId":"break:Pause","order":1}])");
    EXPECT_EQ(JsonCodec::decodeEntries(text).size(), 2u);
    // One bad entry fails the whole list here, where setlistFromFields would drop it and keep the
    // rest.
    EXPECT_THROW(JsonCodec::decodeEntries(R"([{"order":1}])"), DecodeError);
    EXPECT_THROW(JsonCodec::decodeEntries(R"([{"songId":"s","order":0},5])"), DecodeError);
    EXPECT_TRUE(JsonCodec::decodeEntries("[]").empty());
}

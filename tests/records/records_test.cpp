/*
 * Checks the value records: copying with changes, the JSON form of setlist entries, numbering of
 * appended songs, and the names of the enumerations. The copy tests start from a filled record,
 * change a few fields through copyWith, and check both the changed values and the ones that must
 * carry over. The central rule is that leaving a field out differs from passing std::nullopt, and
 * that nullopt clears optional fields but leaves required ones alone. Entry parsing is tested as
 * strict, with a wrong type raising DecodeError.
 */
#include "records/band.h"
#include "records/decode_error.h"
#include "records/membership.h"
#include "records/note.h"
#include "records/setlist.h"
#include "records/song.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Nearly every field gets a distinctive value, so a field that copyWith or toSummary lost would
// differ from its default and show up.
Song sampleSong()
{
    return Song({
        .id = "s1",
        .bandId = "b1",
        .details = {.title = "Wonderwall",
                    .artist = "Band",
                    .songKey = "G",
                    .tempo = 120,
                    .tags = {"rock", "slow"},
                    .chordproBody = "{title: Wonderwall}\n",
                    .spotifyUrl = "https://open.spotify.com/track/x",
                    .audioUrl = std::nullopt,
                    .youtubeUrl = "https://youtu.be/y"},
        .durationSeconds = 240,
        .autoscrollSeconds = 200,
        .chartIsPdf = true,
        .updatedAt = at(1000),
        .updatedBy = "u1",
        .chartUpdatedAt = at(900),
        .deleted = false,
    });
}

// Checks fields that none of the copyWith calls below passes, so they must equal the sample's
// values after each copy.
void expectCarriedOver(const Song &copy)
{
    EXPECT_EQ(copy.id(), "s1");
    EXPECT_EQ(copy.bandId(), "b1");
    EXPECT_EQ(copy.durationSeconds(), 240);
    EXPECT_EQ(copy.autoscrollSeconds(), 200);
    EXPECT_TRUE(copy.chartIsPdf());
}

} // namespace

TEST(SongCopyWith, NullClearsOptionalFieldsAndKeepsTheOthers)
{
    const Song song = sampleSong();

    // Passing nullopt has two meanings: the title is required and keeps its value, while the key
    // and the chart time are optional and are cleared. The tempo is not mentioned, so it stays
    // 120.
    const Song cleared = song.copyWith({.title = std::nullopt, .songKey = std::nullopt, .chartUpdatedAt = std::nullopt});
    EXPECT_EQ(cleared.title(), "Wonderwall");
    EXPECT_FALSE(cleared.songKey());
    EXPECT_FALSE(cleared.chartUpdatedAt());
    EXPECT_EQ(cleared.tempo(), 120);
    expectCarriedOver(cleared);

    // With no arguments nothing may be cleared; this separates "not passed" from "passed as
    // nullopt".
    const Song same = song.copyWith();
    EXPECT_EQ(same.title(), "Wonderwall");
    EXPECT_EQ(same.songKey(), "G");
    EXPECT_EQ(same.spotifyUrl(), song.spotifyUrl());
    expectCarriedOver(same);

    // The new tag list replaces the old one: the result is just "x", without "rock" and "slow".
    const Song changed = song.copyWith({.title = "Other", .songKey = "Am", .tempo = 90, .tags = QStringList{"x"}, .deleted = true});
    EXPECT_EQ(changed.title(), "Other");
    EXPECT_EQ(changed.songKey(), "Am");
    EXPECT_EQ(changed.tempo(), 90);
    EXPECT_EQ(changed.tags(), QStringList{"x"});
    EXPECT_TRUE(changed.deleted());
    expectCarriedOver(changed);
}

TEST(SongCopyWith, SummaryHoldsTheListFields)
{
    const SongSummary summary = sampleSong().toSummary();
    EXPECT_EQ(summary.id(), "s1");
    EXPECT_EQ(summary.title(), "Wonderwall");
    EXPECT_EQ(summary.songKey(), "G");
    EXPECT_EQ(summary.tags(), (QStringList{"rock", "slow"}));
    EXPECT_EQ(summary.youtubeUrl(), "https://youtu.be/y");
    EXPECT_TRUE(summary.chartIsPdf());
    EXPECT_EQ(summary.updatedAt(), at(1000));
}

TEST(SetlistEntryRecord, CopyKeepsOrderOnNullAndClearsOverrides)
{
    // Both fields get nullopt, but order is required and stays 4, whereas the capo override is
    // cleared. The key and tempo overrides are left out and survive.
    const SetlistEntry entry({.songId = "s1", .order = 4, .keyOverride = "A", .tempoOverride = 100, .capoOverride = 2});
    const SetlistEntry copy = entry.copyWith({.order = std::nullopt, .capoOverride = std::nullopt});
    EXPECT_EQ(copy.songId(), "s1");
    EXPECT_EQ(copy.order(), 4);
    EXPECT_FALSE(copy.capoOverride());
    EXPECT_EQ(copy.keyOverride(), "A");
    EXPECT_EQ(copy.tempoOverride(), 100);
}

TEST(SetlistEntryRecord, BreaksAreTheExactPrefix)
{
    struct Case {
        const char *songId;
        bool isBreak;
        const char *label;
    };
    // The prefix must stand at the very start and in lower case. A break with nothing after the
    // colon is still a break, and its empty label equals that of an ordinary song, so only isBreak
    // can tell the two apart.
    const Case cases[] = {
        {"break:", true, ""},
        {"break:Intermission", true, "Intermission"},
        {"Break:Intermission", false, ""},
        {"song break:x", false, ""},
        {"s1", false, ""},
    };
    for (const Case &c : cases) {
        const SetlistEntry entry({.songId = c.songId, .order = 0});
        EXPECT_EQ(entry.isBreak(), c.isBreak) << c.songId;
        EXPECT_EQ(entry.breakLabel(), c.label) << c.songId;
    }

    // The label is stored as given: its outer spaces are not trimmed and end up in the songId.
    const SetlistEntry spaced = SetlistEntry::breakEntry(" Pause ", 3);
    EXPECT_EQ(spaced.songId(), "break: Pause ");
    EXPECT_EQ(spaced.order(), 3);
    EXPECT_FALSE(spaced.keyOverride() || spaced.tempoOverride() || spaced.capoOverride());
}

TEST(SetlistEntryJson, WritesOverridesOnlyWhenSet)
{
    // Zero counts as set and is written, while the unset key and tempo overrides produce no key,
    // not even null.
    const SetlistEntry entry({.songId = "s1", .order = 2, .capoOverride = 0});
    EXPECT_EQ(compactJson(entry.toJson()), R"({"songId":"s1","order":2,"capoOverride":0})");

    const SetlistEntry full({.songId = "s2", .order = 1, .keyOverride = "A", .tempoOverride = 90, .capoOverride = 3});
    EXPECT_EQ(compactJson(full.toJson()), R"({"songId":"s2","order":1,"keyOverride":"A","tempoOverride":90,"capoOverride":3})");
    const SetlistEntry back = SetlistEntry::fromJson(full.toJson());
    EXPECT_EQ(back.songId(), "s2");
    EXPECT_EQ(back.keyOverride(), "A");
    EXPECT_EQ(back.tempoOverride(), 90);
    EXPECT_EQ(back.capoOverride(), 3);
}

TEST(SetlistEntryJson, ReadsNullOverridesAndRejectsWrongTypes)
{
    // A null override reads the same as a missing one, although toJson writes no nulls itself.
    const SetlistEntry entry = SetlistEntry::fromJson(Json::parse(R"({"songId":"s","order":1,"tempoOverride":null})"));
    EXPECT_FALSE(entry.tempoOverride());

    // Both songId and order are required. An order of 2.0 fails because it is a floating-point
    // number, even though its value is whole, and 18446744073709551615 does not fit a signed
    // 64-bit integer.
    const char *invalid[] = {
        R"({"songId":"s"})",
        R"({"order":1})",
        R"({"songId":"s","order":2.0})",
        R"({"songId":1,"order":1})",
        R"({"songId":"s","order":1,"keyOverride":5})",
        R"({"songId":"s","order":1,"capoOverride":"2"})",
        R"({"songId":"s","order":18446744073709551615})",
        R"(["s",1])",
    };
    for (const char *text : invalid)
        EXPECT_THROW(SetlistEntry::fromJson(Json::parse(text)), DecodeError) << text;
}

TEST(SetlistOperations, AppendNumbersFromTheEntryCount)
{
    // The gaps in 0, 5, 9 tell the two possible numberings apart: the appended songs get 3 and 4,
    // counted from the number of entries, not 10 and 11 after the highest order. Existing orders
    // are left as they are.
    const std::vector<SetlistEntry> entries = {
        SetlistEntry({.songId = "a", .order = 0}),
        SetlistEntry({.songId = "b", .order = 5}),
        SetlistEntry({.songId = "c", .order = 9}),
    };
    // "a" is already in the list and is still appended, since a setlist may hold a song twice.
    const auto appended = appendSongsToSetlist(entries, {"a", "d"});
    ASSERT_EQ(appended.size(), 5u);
    EXPECT_EQ(appended[2].order(), 9);
    EXPECT_EQ(appended[3].songId(), "a");
    EXPECT_EQ(appended[3].order(), 3);
    EXPECT_EQ(appended[4].songId(), "d");
    EXPECT_EQ(appended[4].order(), 4);

    // The first new entry takes the given number itself, so two songs get 10 and 11.
    const auto fresh = newSetlistEntriesAfter(10, {"x", "y"});
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[1].order(), 11);
    EXPECT_FALSE(fresh[1].capoOverride());
}

TEST(OtherRecordsCopyWith, CarryTheirFixedFields)
{
    // The deleted flag is set so that a copy which lost it would be noticed.
    const Setlist setlist({.id = "l", .bandId = "b", .name = "Gig", .entries = {}, .updatedAt = at(1), .updatedBy = "u", .deleted = true});
    const Setlist renamed = setlist.copyWith({.name = "Tour"});
    EXPECT_EQ(renamed.name(), "Tour");
    EXPECT_TRUE(renamed.deleted());
    EXPECT_EQ(setlist.copyWith({.name = std::nullopt}).name(), "Gig");

    const Note note({.id = "n", .bandId = "b", .songId = "s", .memberId = "m", .visibility = NoteVisibility::Band,
                     .lineAnchor = 3, .anchorText = "fp", .anchorOccurrence = 1, .body = "hi",
                     .updatedAt = at(1), .updatedBy = "m", .deleted = false});
    // The two anchors are optional and cleared by nullopt; the occurrence is a plain number and is
    // reset with 0. Visibility and member carry over.
    const Note whole = note.copyWith({.lineAnchor = std::nullopt, .anchorText = std::nullopt, .anchorOccurrence = 0});
    EXPECT_FALSE(whole.lineAnchor());
    EXPECT_FALSE(whole.anchorText());
    EXPECT_EQ(whole.anchorOccurrence(), 0);
    EXPECT_EQ(whole.visibility(), NoteVisibility::Band);
    EXPECT_EQ(whole.memberId(), "m");
    EXPECT_EQ(note.copyWith({.visibility = NoteVisibility::Private}).visibility(), NoteVisibility::Private);

    const Band band({.id = "b", .name = "X", .bandCode = "LOCAL1", .createdAt = at(5), .updatedAt = at(6), .updatedBy = "u", .deleted = false});
    // The creation time is not passed, so changing the band code must leave it at 5 seconds after
    // the epoch.
    const Band coded = band.copyWith({.bandCode = "ABC123"});
    EXPECT_EQ(coded.bandCode(), "ABC123");
    EXPECT_EQ(coded.createdAt(), at(5));

    const Membership membership({.id = "m", .bandId = "b", .userId = "u", .displayName = "Ann",
                                 .role = MembershipRole::Member, .updatedAt = at(1), .updatedBy = "u", .deleted = false});
    const Membership promoted = membership.copyWith({.role = MembershipRole::Leader});
    EXPECT_EQ(promoted.role(), MembershipRole::Leader);
    EXPECT_EQ(promoted.displayName(), "Ann");
}

TEST(EnumerationNames, RoundTripAndRejectUnknown)
{
    // Going to the name and back must return the same role, so both functions have to be extended
    // together when a role is added.
    for (auto role : {MembershipRole::Leader, MembershipRole::Member, MembershipRole::Contributor})
        EXPECT_EQ(membershipRoleFromName(membershipRoleName(role)), role);
    EXPECT_EQ(membershipRoleName(MembershipRole::Contributor), "contributor");
    // Names match by exact case, and an unknown one gives an empty result instead of an exception
    // or a default.
    EXPECT_FALSE(membershipRoleFromName("Leader"));
    EXPECT_EQ(noteVisibilityName(NoteVisibility::Private), "private");
    EXPECT_EQ(noteVisibilityFromName("band"), NoteVisibility::Band);
    EXPECT_FALSE(noteVisibilityFromName("BAND"));
}

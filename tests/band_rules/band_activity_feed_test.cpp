/*
 * Checks how a band's songs, setlists, notes and joins become lines of an activity feed, newest
 * first, with similar events close in time folded into one. Helpers build rows with an author and
 * a time counted back from one fixed moment; the feed is built for a roster and a current time,
 * and mostly its texts are compared. Authors are matched to the roster by current or previous uid.
 * The last test builds a history once and asks it for feeds with different rosters and moments.
 */
#include "band_rules/band_activity_feed.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// A fixed moment, passed in as the current time, keeps ages exact and the results independent of
// the day the tests run.
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

QDateTime minutesAgo(qint64 minutes)
{
    return kNow.addSecs(-minutes * 60);
}

Song song(const QString &id, const QString &author, const QDateTime &at, bool deleted = false)
{
    Song::Fields fields;
    fields.id = id;
    fields.bandId = QStringLiteral("b1");
    fields.details.title = QStringLiteral("Song ") + id;
    fields.updatedAt = at;
    fields.updatedBy = author;
    fields.deleted = deleted;
    return Song(fields);
}

Setlist setlist(const QString &name, const QString &author, const QDateTime &at)
{
    return Setlist({.id = name, .bandId = QStringLiteral("b1"), .name = name, .entries = {}, .updatedAt = at, .updatedBy = author,
                    .deleted = false});
}

// The id joins song and time, so two notes on one song need different seconds to stay distinct.
Note note(const QString &songId, const QString &author, const QDateTime &at, NoteVisibility visibility = NoteVisibility::Band)
{
    Note::Fields fields;
    fields.id = QStringLiteral("n-") + songId + at.toString(Qt::ISODate);
    fields.bandId = QStringLiteral("b1");
    fields.songId = songId;
    fields.memberId = author;
    fields.visibility = visibility;
    fields.updatedAt = at;
    fields.updatedBy = author;
    return Note(fields);
}

BandMemberInfo member(const QString &uid, const QString &name, QStringList previousUids = {},
                      std::optional<QDateTime> joinedAt = std::nullopt)
{
    return BandMemberInfo({.uid = uid, .displayName = name, .role = QStringLiteral("member"), .joinedAt = std::move(joinedAt),
                           .lastSyncedAt = std::nullopt, .previousUids = std::move(previousUids)});
}

// bo-old is an earlier account of Bo; neither member has a join time, so this roster adds no join
// lines.
const std::vector<BandMemberInfo> kRoster = {member("ada", "Ada"), member("bo", "Bo", {"bo-old"})};

// Chart edits by the author at the given minutes ago, one song each.
std::vector<Song> chartEdits(const QString &author, std::initializer_list<qint64> minutes)
{
    std::vector<Song> songs;
    for (qint64 m : minutes)
        songs.push_back(song(author + QString::number(m), author, minutesAgo(m)));
    return songs;
}

QStringList texts(const std::vector<BandActivityEvent> &feed)
{
    QStringList lines;
    for (const BandActivityEvent &event : feed)
        lines << event.text;
    return lines;
}

} // namespace

TEST(BandActivityFeed, RunsOfFourLikeEventsWithinAnHourCollapseIntoOneLine)
{
    struct Case {
        const char *name;
        std::vector<Song> songs;
        QStringList expected;
    };
    // The hour applies between neighbours, not to the whole run: 10, 40, 90 and 130 span two hours
    // with gaps of 30, 50 and 40 minutes. In the third case the step from 20 to 81 is 61 minutes,
    // which leaves two pairs, each below four. An edit exactly 30 days old is already outside the
    // window.
    const std::vector<Case> cases = {
        {"four edits, each within an hour", chartEdits("ada", {10, 40, 90, 130}), {"Ada updated the charts for 4 songs"}},
        {"three edits", chartEdits("ada", {10, 40, 90}),
         {"Ada updated the chart for Song ada10", "Ada updated the chart for Song ada40", "Ada updated the chart for Song ada90"}},
        {"a 61-minute gap", chartEdits("ada", {10, 20, 81, 90}),
         {"Ada updated the chart for Song ada10", "Ada updated the chart for Song ada20", "Ada updated the chart for Song ada81",
          "Ada updated the chart for Song ada90"}},
        {"an unknown author", chartEdits("zed", {5}), {"A former member updated the chart for Song zed5"}},
        {"older than 30 days", chartEdits("ada", {30 * 24 * 60, 31 * 24 * 60}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BandActivityEvent> feed = buildBandActivityFeed({.songs = c.songs}, kRoster, kNow);
        EXPECT_EQ(texts(feed), c.expected);
        if (!feed.empty()) {
            EXPECT_EQ(feed.front().at, minutesAgo(c.songs.size() == 1 ? 5 : 10)) << "a run stands at its newest event";
        }
    }
}

TEST(BandActivityFeed, AnotherVerbBetweenEditsBreaksTheRun)
{
    // The setlist edit at minute 3 cuts five chart edits into runs of two and three, both too
    // short to fold, giving 5 + 1 = 6 lines.
    BandActivityContent content{.songs = chartEdits("ada", {1, 2, 4, 5, 6}), .setlists = {setlist("Friday", "ada", minutesAgo(3))}};
    EXPECT_EQ(buildBandActivityFeed(content, kRoster, kNow).size(), 6u);
}

TEST(BandActivityFeed, SyncSetupWritesAndAMembersEarlierAccountReadAsTheirOwn)
{
    std::vector<Song> setup;
    for (int i = 1; i <= 12; ++i)
        setup.push_back(song(QString::number(i), "local-user", minutesAgo(i)));
    EXPECT_EQ(texts(buildBandActivityFeed({.songs = setup}, kRoster, kNow)), QStringList{"Charts updated for 12 songs during sync setup"});

    std::vector<Song> rejoined = chartEdits("bo-old", {10, 20});
    // Uids must be resolved to a member before runs are counted: two edits under bo-old and two
    // under bo make four only as one person.
    const std::vector<Song> current = chartEdits("bo", {30, 40});
    rejoined.insert(rejoined.end(), current.begin(), current.end());
    EXPECT_EQ(texts(buildBandActivityFeed({.songs = rejoined}, kRoster, kNow)), QStringList{"Bo updated the charts for 4 songs"});
}

TEST(BandActivityFeed, EveryKindOfRowHasItsLine)
{
    BandActivityContent content;
    content.songs = {song("s1", "ada", minutesAgo(10))};
    content.deletedSongs = {song("s2", "local-user", minutesAgo(20), true)};
    content.setlists = {setlist("Friday", "bo", minutesAgo(30))};
    content.deletedSetlists = {setlist("Old", "local-user", minutesAgo(40))};
    // The private note is the newest row and would head the feed, yet has no line. The note on s2
    // still finds its title among the deleted songs; the one on "gone" finds none and reads "a
    // song".
    content.notes = {note("s2", "ada", minutesAgo(50)), note("gone", "bo", minutesAgo(60)),
                     note("s1", "ada", minutesAgo(5), NoteVisibility::Private)};
    const std::vector<BandMemberInfo> roster = {member("ada", "Ada"), member("bo", "Bo", {}, minutesAgo(70))};
    EXPECT_EQ(texts(buildBandActivityFeed(content, roster, kNow)),
              QStringList({"Ada updated the chart for Song s1", "Song s2 removed during sync setup", "Bo updated the setlist Friday",
                           "Setlist Old removed during sync setup", "Ada updated a note on Song s2", "Bo updated a note on a song",
                           "Bo joined the band"}));
}

TEST(BandActivityFeed, FortyEventsGiveThirtyLines)
{
    std::vector<Setlist> setlists;
    // Alternating authors keep runs from forming, so 40 separate lines would result and the count
    // shows the cap at 30.
    for (int i = 0; i < 40; ++i)
        setlists.push_back(setlist(QString::number(i), i % 2 == 0 ? "ada" : "bo", minutesAgo(i + 1)));
    EXPECT_EQ(buildBandActivityFeed({.setlists = setlists}, kRoster, kNow).size(), 30u);
}

TEST(BandActivityFeed, OneHistoryNamesItsAuthorsByEachRosterAndMovesItsWindowWithNow)
{
    const BandActivityContent content{.songs = {song("s1", "ada", minutesAgo(10)), song("s2", "bo-old", minutesAgo(20))}};
    const BandActivityHistory history(content);
    EXPECT_EQ(texts(history.feed(kRoster, kNow)), QStringList({"Ada updated the chart for Song s1", "Bo updated the chart for Song s2"}));

    // Renamed, Bo's earlier account forgotten, and a join at the same time as an edit: after it.
    const std::vector<BandMemberInfo> renamed = {member("ada", "Ada L."), member("cy", "Cy", {}, minutesAgo(10))};
    EXPECT_EQ(texts(history.feed(renamed, kNow)),
              QStringList({"Ada L. updated the chart for Song s1", "Cy joined the band", "A former member updated the chart for Song s2"}));
    // Reusing a history has to give the same events as building the feed afresh from its content.
    EXPECT_EQ(history.feed(renamed, kNow), buildBandActivityFeed(content, renamed, kNow));

    // The 30-day window now opens 15 minutes before kNow: the edit at 10 minutes is inside, the
    // one at 20 outside.
    const QDateTime monthLater = kNow.addDays(30).addSecs(-15 * 60);
    EXPECT_EQ(texts(history.feed(kRoster, monthLater)), QStringList{"Ada updated the chart for Song s1"});
}

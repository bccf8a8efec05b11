#include "band_rules/band_activity_feed.h"

#include <QTimeZone>
#include <benchmark/benchmark.h>

namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
constexpr int kMembers = 12;
constexpr int kSongs = 10'000;
constexpr int kNotes = 3'000;

// Who made the i-th change: the members in turn, every tenth change made during sync setup and
// every 25th by a member who has left.
QString authorOf(int i)
{
    if (i % 10 == 0)
        return QStringLiteral("local-user");
    if (i % 25 == 0)
        return QStringLiteral("gone-%1").arg(i % 3);
    return QStringLiteral("uid-%1").arg(i % kMembers);
}

// The i-th of n changes spread evenly over the given days before now.
QDateTime spread(int i, int n, int days)
{
    return kNow.addSecs(-qint64(days) * 24 * 3600 * (n - i) / n);
}

// A cloud band of 10,000 songs edited over 90 days, 300 of them in the trash, 40 setlists and
// 3,000 band notes over the last 60 days.
BandActivityContent bandContent()
{
    BandActivityContent content;
    for (int i = 0; i < kSongs; ++i) {
        Song song({.id = QStringLiteral("song-%1").arg(i), .bandId = "band", .details = {.title = QStringLiteral("Song %1").arg(i), .artist = "Artist"},
                   .updatedAt = spread(i, kSongs, 90), .updatedBy = authorOf(i), .deleted = i % 33 == 0});
        (song.deleted() ? content.deletedSongs : content.songs).push_back(std::move(song));
    }
    for (int i = 0; i < 40; ++i) {
        Setlist setlist({.id = QStringLiteral("set-%1").arg(i), .bandId = "band", .name = QStringLiteral("Gig %1").arg(i),
                         .updatedAt = spread(i, 40, 60), .updatedBy = authorOf(i + 1), .deleted = i % 8 == 0});
        (setlist.deleted() ? content.deletedSetlists : content.setlists).push_back(std::move(setlist));
    }
    for (int i = 0; i < kNotes; ++i) {
        content.notes.push_back(Note({.id = QStringLiteral("note-%1").arg(i), .bandId = "band",
                                      .songId = QStringLiteral("song-%1").arg(i * 3), .memberId = authorOf(i),
                                      .visibility = NoteVisibility::Band, .body = QStringLiteral("watch the bridge"),
                                      .updatedAt = spread(i, kNotes, 60), .updatedBy = authorOf(i)}));
    }
    return content;
}

// Twelve members who joined over the last 60 days; two carried an earlier account over.
std::vector<BandMemberInfo> roster()
{
    std::vector<BandMemberInfo> members;
    for (int i = 0; i < kMembers; ++i) {
        QStringList earlier;
        if (i < 2)
            earlier << QStringLiteral("gone-%1").arg(i);
        members.emplace_back(BandMemberInfo::Fields{.uid = QStringLiteral("uid-%1").arg(i), .displayName = QStringLiteral("Member %1").arg(i),
                                                    .role = i == 0 ? QStringLiteral("leader") : QStringLiteral("member"),
                                                    .joinedAt = spread(i, kMembers, 60), .lastSyncedAt = kNow,
                                                    .previousUids = earlier});
    }
    return members;
}

// The activity card's lines from the band's rows and roster, as each delivery of the rows builds them.
void BM_BandActivityFeed(benchmark::State &state)
{
    const BandActivityContent content = bandContent();
    const std::vector<BandMemberInfo> members = roster();
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::vector<BandActivityEvent> feed = buildBandActivityFeed(content, members, kNow);
        lines = feed.size();
        benchmark::DoNotOptimize(feed.data());
    }
    state.counters["songs"] = double(content.songs.size() + content.deletedSongs.size());
    state.counters["notes"] = double(content.notes.size());
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_BandActivityFeed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

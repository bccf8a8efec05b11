/*
 * Turns a band's songs, setlists, notes and roster into a short list of activity lines, newest
 * first. Each item gives at most one event, taken from its stored time and author, so the feed
 * shows latest states and not a full history. FeedBuilder must get the roster first, since add()
 * resolves authors against it. After that feed() drops old events, sorts the rest and folds runs
 * of similar ones into single lines.
 */
#include "band/core/band_activity_feed.h"

#include "repository/local_identity.h"

#include <QHash>
#include <algorithm>

namespace {

constexpr qint64 kFeedWindowSeconds = 30LL * 24 * 3600;
// Inclusive: two events exactly 3600 seconds apart still belong together.
constexpr qint64 kRunGapSeconds = 3600;
// Three similar events stay three lines; the fourth folds them into one.
constexpr int kRunMinimum = 4;
// Counts lines, not events: a run of 50 updates uses up one line.
constexpr std::size_t kFeedLimit = 30;

// In this order; sync-setup writes have no name.
enum class ActorClass { Resolved, LocalSetup, DepartedMember };
enum class ActivityVerb { SongUpdated, SongRemoved, SetlistUpdated, SetlistRemoved, NoteUpdated, MemberJoined };

// Holds the finished single-line text next to the parts that runs are compared and worded by. The
// uid is the member's current one where an earlier one could be mapped.
struct RawActivityEvent {
    QDateTime at;
    QString uid;
    QString name;
    ActorClass actor;
    ActivityVerb verb;
    QString text;
};

// For sync-setup writes the name is empty, so those wordings leave it out. The two-argument arg()
// fills both places in one pass, so a "%2" inside a name is not taken for a placeholder.
QString singleText(ActivityVerb verb, ActorClass actor, const QString &name, const QString &subject)
{
    const bool setup = actor == ActorClass::LocalSetup;
    switch (verb) {
    case ActivityVerb::SongUpdated:
        return setup ? QStringLiteral("Chart updated for %1 during sync setup").arg(subject)
                     : QStringLiteral("%1 updated the chart for %2").arg(name, subject);
    case ActivityVerb::SongRemoved:
        return setup ? QStringLiteral("%1 removed during sync setup").arg(subject) : QStringLiteral("%1 removed %2").arg(name, subject);
    case ActivityVerb::SetlistUpdated:
        return setup ? QStringLiteral("Setlist %1 updated during sync setup").arg(subject)
                     : QStringLiteral("%1 updated the setlist %2").arg(name, subject);
    case ActivityVerb::SetlistRemoved:
        return setup ? QStringLiteral("Setlist %1 removed during sync setup").arg(subject)
                     : QStringLiteral("%1 removed the setlist %2").arg(name, subject);
    case ActivityVerb::NoteUpdated:
        return setup ? QStringLiteral("Note updated on %1 during sync setup").arg(subject)
                     : QStringLiteral("%1 updated a note on %2").arg(name, subject);
    case ActivityVerb::MemberJoined:
        break;
    }
    return QStringLiteral("%1 joined the band").arg(name);
}

// Has no wording for joins and returns an empty string for them, which feed() never reaches
// because a join's run has length 1. The plurals always fit, since n is at least kRunMinimum.
QString runText(ActivityVerb verb, ActorClass actor, const QString &name, qsizetype n)
{
    const bool setup = actor == ActorClass::LocalSetup;
    switch (verb) {
    case ActivityVerb::SongUpdated:
        return setup ? QStringLiteral("Charts updated for %1 songs during sync setup").arg(n)
                     : QStringLiteral("%1 updated the charts for %2 songs").arg(name).arg(n);
    case ActivityVerb::SongRemoved:
        return setup ? QStringLiteral("%1 songs removed during sync setup").arg(n) : QStringLiteral("%1 removed %2 songs").arg(name).arg(n);
    case ActivityVerb::SetlistUpdated:
        return setup ? QStringLiteral("%1 setlists updated during sync setup").arg(n)
                     : QStringLiteral("%1 updated %2 setlists").arg(name).arg(n);
    case ActivityVerb::SetlistRemoved:
        return setup ? QStringLiteral("%1 setlists removed during sync setup").arg(n)
                     : QStringLiteral("%1 removed %2 setlists").arg(name).arg(n);
    case ActivityVerb::NoteUpdated:
        return setup ? QStringLiteral("Notes updated on %1 songs during sync setup").arg(n)
                     : QStringLiteral("%1 updated notes on %2 songs").arg(name).arg(n);
    case ActivityVerb::MemberJoined:
        break;
    }
    return {};
}

class FeedBuilder {
public:
    explicit FeedBuilder(const std::vector<BandMemberInfo> &roster)
    {
        for (const BandMemberInfo &member : roster)
            m_names.insert(member.uid(), member.displayName());
        // Needs the complete name table, hence the second pass. If u2 lists u1 as an earlier uid,
        // u1 maps to u2, unless u1 is itself on the roster and keeps its own name. When two
        // members list the same earlier uid, the later one wins.
        for (const BandMemberInfo &member : roster) {
            for (const QString &earlier : member.previousUids()) {
                if (!m_names.contains(earlier))
                    m_canonical.insert(earlier, member.uid());
            }
        }
    }

    void add(const QDateTime &at, const QString &author, ActivityVerb verb, const QString &subject)
    {
        // An author without a mapping stays as it is. The roster is asked before the local-user
        // check, and whoever matches neither is shown as a former member. The uid is still kept,
        // so two former members' events do not run together.
        const QString uid = m_canonical.value(author, author);
        ActorClass actor = ActorClass::DepartedMember;
        QString name = QStringLiteral("A former member");
        if (const auto known = m_names.constFind(uid); known != m_names.constEnd()) {
            actor = ActorClass::Resolved;
            name = *known;
        } else if (uid == kLocalUser) {
            actor = ActorClass::LocalSetup;
            name.clear();
        }
        m_events.push_back({at, uid, name, actor, verb, singleText(verb, actor, name, subject)});
    }

    void addJoin(const BandMemberInfo &member)
    {
        // Reads joinedAt without a check, so the caller must pass only members that have one.
        m_events.push_back({*member.joinedAt(), member.uid(), member.displayName(), ActorClass::Resolved, ActivityVerb::MemberJoined,
                            singleText(ActivityVerb::MemberJoined, ActorClass::Resolved, member.displayName(), {})});
    }

    std::vector<BandActivityEvent> feed(const QDateTime &now)
    {
        const qint64 since = now.toSecsSinceEpoch() - kFeedWindowSeconds;
        // An event exactly 30 days old is already out.
        std::erase_if(m_events, [since](const RawActivityEvent &event) { return event.at.toSecsSinceEpoch() <= since; });
        // Events with equal times keep the order they were added in, so the same content gives the
        // same feed.
        std::stable_sort(m_events.begin(), m_events.end(), [](const RawActivityEvent &a, const RawActivityEvent &b) { return a.at > b.at; });
        std::vector<BandActivityEvent> lines;
        std::size_t start = 0;
        while (start < m_events.size() && lines.size() < kFeedLimit) {
            const std::size_t end = runEnd(start);
            const RawActivityEvent &first = m_events[start];
            // Five chart updates in a run become one line dated by the newest of them, which comes
            // first after the sort.
            if (end - start >= kRunMinimum) {
                lines.push_back({first.at, runText(first.verb, first.actor, first.name, qsizetype(end - start))});
            } else {
                // The limit is checked here too: with 29 lines written, a run of three adds just
                // one more.
                for (std::size_t i = start; i < end && lines.size() < kFeedLimit; ++i)
                    lines.push_back({m_events[i].at, m_events[i].text});
            }
            start = end;
        }
        return lines;
    }

private:
    // One past the last event of the run that starts at start.
    std::size_t runEnd(std::size_t start) const
    {
        const RawActivityEvent &first = m_events[start];
        std::size_t end = start + 1;
        // Joins never run together: each is its own member's.
        if (first.verb == ActivityVerb::MemberJoined)
            return end;
        while (end < m_events.size()) {
            // The gap is measured between neighbours, not from the run's start. Updates at 12:00,
            // 11:10, 10:20 and 9:30 are 50 minutes apart and form one run of four. Times fall
            // along the list, so secsTo is negative: -3000 is not below -3600. Another author's
            // event in between ends the run.
            const RawActivityEvent &next = m_events[end];
            if (next.uid != first.uid || next.verb != first.verb || m_events[end - 1].at.secsTo(next.at) < -kRunGapSeconds)
                break;
            ++end;
        }
        return end;
    }

    QHash<QString, QString> m_names;
    QHash<QString, QString> m_canonical;
    std::vector<RawActivityEvent> m_events;
};

} // namespace

std::vector<BandActivityEvent> buildBandActivityFeed(const BandActivityContent &content, const std::vector<BandMemberInfo> &roster,
                                                     const QDateTime &now)
{
    QHash<QString, QString> titles;
    // Deleted songs are included so that a note on one still shows its title.
    for (const std::vector<Song> *list : {&content.songs, &content.deletedSongs}) {
        for (const Song &song : *list)
            titles.insert(song.id(), song.title());
    }
    FeedBuilder builder(roster);
    for (const Song &song : content.songs)
        builder.add(song.chartUpdatedAt().value_or(song.updatedAt()), song.updatedBy(), ActivityVerb::SongUpdated, song.title());
    for (const Song &song : content.deletedSongs)
        builder.add(song.chartUpdatedAt().value_or(song.updatedAt()), song.updatedBy(), ActivityVerb::SongRemoved, song.title());
    for (const Setlist &setlist : content.setlists)
        builder.add(setlist.updatedAt(), setlist.updatedBy(), ActivityVerb::SetlistUpdated, setlist.name());
    for (const Setlist &setlist : content.deletedSetlists)
        builder.add(setlist.updatedAt(), setlist.updatedBy(), ActivityVerb::SetlistRemoved, setlist.name());
    for (const Note &note : content.notes) {
        // Notes with any other visibility stay out of the feed, which speaks to the whole band.
        if (note.visibility() == NoteVisibility::Band)
            builder.add(note.updatedAt(), note.updatedBy(), ActivityVerb::NoteUpdated, titles.value(note.songId(), QStringLiteral("a song")));
    }
    for (const BandMemberInfo &member : roster) {
        if (member.joinedAt())
            builder.addJoin(member);
    }
    return builder.feed(now);
}

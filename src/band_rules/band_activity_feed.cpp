/*
 * Turns the stamps on a band's songs, setlists and notes, plus the roster's join dates, into the
 * text lines of an activity feed. The BandActivityHistory constructor flattens the content once
 * into a list of changes sorted newest first; feed() only reads that list, so one history can
 * serve many rosters and times. feed() merges changes and joins, has RosterNames put a current
 * name to each change's author, gathers like events into runs and words them with singleText or
 * runText.
 */
#include "band_rules/band_activity_feed.h"

#include "data/repository/local_identity.h"

#include <QHash>
#include <algorithm>

namespace {

constexpr qint64 kFeedWindowSeconds = 30LL * 24 * 3600;
constexpr qint64 kRunGapSeconds = 3600;
constexpr int kRunMinimum = 4;
constexpr std::size_t kFeedLimit = 30;

// In this order; sync-setup writes have no name.
enum class ActorClass { Resolved, LocalSetup, DepartedMember };

// The two-argument arg() fills both places in one pass, so a "%2" inside a member's name is left
// as it is. A departed member gets the same wording as a resolved one; only sync setup drops the
// name.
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

// Joins have no run wording and would give an empty text; feed() never sends them here, because it
// refuses to extend a run that starts with one.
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

// One event with its author named by the roster; the times and texts stay the history's.
struct NamedEvent {
    qint64 atMillis;
    // Points into the history's changes or the roster, and subject into the changes or a local of
    // feed(), so a NamedEvent must not outlive that call.
    const QDateTime *at;
    QString uid;
    QString name;
    ActorClass actor;
    ActivityVerb verb;
    const QString *subject;
};

// The authors' names by uid, with earlier uids of roster members mapped onto their current one.
class RosterNames {
public:
    explicit RosterNames(const std::vector<BandMemberInfo> &roster)
    {
        // All current uids go in first, so the second pass can tell whether an earlier uid is now
        // someone's own. With members u1 and u2, where u2 lists u1 as earlier, u1's events stay
        // with u1. If two members list the same earlier uid, the later one in the roster gets it.
        for (const BandMemberInfo &member : roster)
            m_names.insert(member.uid(), member.displayName());
        for (const BandMemberInfo &member : roster) {
            for (const QString &earlier : member.previousUids()) {
                if (!m_names.contains(earlier))
                    m_canonical.insert(earlier, member.uid());
            }
        }
    }

    NamedEvent name(qint64 atMillis, const QDateTime &at, const QString &author, ActivityVerb verb, const QString &subject) const
    {
        // The canonical uid replaces the author's before the lookup, and feed() compares this uid,
        // so a member's events under an earlier id and the current one can share a run.
        NamedEvent event{atMillis, &at, m_canonical.value(author, author), QString(), ActorClass::DepartedMember, verb, &subject};
        // The roster comes first: the local id reads as sync setup only if no member has it as a
        // current or earlier uid.
        if (const auto known = m_names.constFind(event.uid); known != m_names.constEnd()) {
            event.actor = ActorClass::Resolved;
            event.name = *known;
        } else if (event.uid == kLocalUser) {
            event.actor = ActorClass::LocalSetup;
        } else {
            event.name = QStringLiteral("A former member");
        }
        return event;
    }

private:
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_canonical;
};

} // namespace

BandActivityHistory::BandActivityHistory(const BandActivityContent &content)
{
    // Deleted songs are included so that a note on one still shows its title; a note whose song is
    // in neither list reads "a song".
    QHash<QString, QString> titles;
    for (const std::vector<Song> *list : {&content.songs, &content.deletedSongs}) {
        for (const Song &song : *list)
            titles.insert(song.id(), song.title());
    }
    m_changes.reserve(content.songs.size() + content.deletedSongs.size() + content.setlists.size() + content.deletedSetlists.size()
                      + content.notes.size());
    const auto add = [this](const QDateTime &at, const QString &author, ActivityVerb verb, const QString &subject) {
        m_changes.push_back({at.toMSecsSinceEpoch(), at, author, verb, subject});
    };
    // The row's stamp is used only when the song has no chart stamp, so the event sits at the
    // chart's time even if the row was stamped later.
    for (const Song &song : content.songs)
        add(song.chartUpdatedAt().value_or(song.updatedAt()), song.updatedBy(), ActivityVerb::SongUpdated, song.title());
    for (const Song &song : content.deletedSongs)
        add(song.chartUpdatedAt().value_or(song.updatedAt()), song.updatedBy(), ActivityVerb::SongRemoved, song.title());
    for (const Setlist &setlist : content.setlists)
        add(setlist.updatedAt(), setlist.updatedBy(), ActivityVerb::SetlistUpdated, setlist.name());
    for (const Setlist &setlist : content.deletedSetlists)
        add(setlist.updatedAt(), setlist.updatedBy(), ActivityVerb::SetlistRemoved, setlist.name());
    for (const Note &note : content.notes) {
        if (note.visibility() == NoteVisibility::Band)
            add(note.updatedAt(), note.updatedBy(), ActivityVerb::NoteUpdated, titles.value(note.songId(), QStringLiteral("a song")));
    }
    // feed() depends on this order twice: its merge looks only at the front of the list, and the
    // first change outside the window ends the reading.
    std::stable_sort(m_changes.begin(), m_changes.end(), [](const Change &a, const Change &b) { return a.atMillis > b.atMillis; });
}

std::vector<BandActivityEvent> BandActivityHistory::feed(const std::vector<BandMemberInfo> &roster, const QDateTime &now) const
{
    const RosterNames names(roster);
    std::vector<const BandMemberInfo *> joins;
    for (const BandMemberInfo &member : roster) {
        if (member.joinedAt())
            joins.push_back(&member);
    }
    std::stable_sort(joins.begin(), joins.end(), [](const BandMemberInfo *a, const BandMemberInfo *b) { return *a->joinedAt() > *b->joinedAt(); });

    // The changes and the joins merged newest first, a join after changes of the same time, until
    // the window's start.
    const qint64 since = now.toSecsSinceEpoch() - kFeedWindowSeconds;
    const QString noSubject;
    std::size_t change = 0;
    std::size_t join = 0;
    const auto next = [&]() -> std::optional<NamedEvent> {
        const bool changeLeft = change < m_changes.size();
        const bool joinLeft = join < joins.size();
        std::optional<NamedEvent> event;
        if (changeLeft && (!joinLeft || m_changes[change].atMillis >= joins[join]->joinedAt()->toMSecsSinceEpoch())) {
            const Change &c = m_changes[change++];
            event = names.name(c.atMillis, c.at, c.author, c.verb, c.subject);
        } else if (joinLeft) {
            const BandMemberInfo &member = *joins[join++];
            event = NamedEvent{member.joinedAt()->toMSecsSinceEpoch(), &*member.joinedAt(), member.uid(), member.displayName(),
                               ActorClass::Resolved, ActivityVerb::MemberJoined, &noSubject};
        }
        // The window's start is excluded: with now at second 10,000,000 it is 7,408,000, so an
        // event at 7,408,000 is dropped and one at 7,408,001 kept. Both lists are newest first, so
        // whatever follows a dropped event is at least as old.
        if (event && event->at->toSecsSinceEpoch() <= since)
            event.reset();
        return event;
    };

    std::vector<BandActivityEvent> lines;
    std::optional<NamedEvent> first = next();
    while (first && lines.size() < kFeedLimit) {
        // The run that starts at first: like events of one author, each within an hour of the one
        // before; joins never run together, each is its own member's.
        std::vector<NamedEvent> run{*first};
        std::optional<NamedEvent> after = next();
        // The list runs backwards in time, so secsTo is zero or negative: 12:00 to 11:00 gives
        // -3600 and stays, 10:59:59 gives -3601 and ends the run. The gap is measured from the
        // last event taken, so 12:00, 11:10, 10:20 and 09:30 make one run. Someone else's event in
        // between also ends it.
        while (after && first->verb != ActivityVerb::MemberJoined && after->uid == first->uid && after->verb == first->verb
               && run.back().at->secsTo(*after->at) >= -kRunGapSeconds) {
            run.push_back(*after);
            after = next();
        }
        if (run.size() >= kRunMinimum) {
            lines.push_back({*first->at, runText(first->verb, first->actor, first->name, qsizetype(run.size()))});
        } else {
            // A run of three can begin with one line left to fill, so the limit is checked for
            // each line here too.
            for (std::size_t i = 0; i < run.size() && lines.size() < kFeedLimit; ++i)
                lines.push_back({*run[i].at, singleText(run[i].verb, run[i].actor, run[i].name, *run[i].subject)});
        }
        // This event has already been taken from the lists, so it has to start the next run;
        // calling next() here instead would lose it.
        first = after;
    }
    return lines;
}

std::vector<BandActivityEvent> buildBandActivityFeed(const BandActivityContent &content, const std::vector<BandMemberInfo> &roster,
                                                     const QDateTime &now)
{
    return BandActivityHistory(content).feed(roster, now);
}

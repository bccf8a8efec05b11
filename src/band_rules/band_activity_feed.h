#pragma once

#include "band_rules/band_member_info.h"
#include "records/note.h"
#include "records/setlist.h"
#include "records/song.h"

#include <QDateTime>
#include <QString>
#include <vector>

// A cloud band's rows as the activity card reads them.
struct BandActivityContent {
    std::vector<Song> songs;
    std::vector<Song> deletedSongs;
    std::vector<Setlist> setlists;
    std::vector<Setlist> deletedSetlists;
    std::vector<Note> notes;
};

// One line of the band's activity.
struct BandActivityEvent {
    QDateTime at;
    QString text;
    bool operator==(const BandActivityEvent &) const = default;
};

// What the feed says happened to a row; a join is the roster's.
enum class ActivityVerb { SongUpdated, SongRemoved, SetlistUpdated, SetlistRemoved, NoteUpdated, MemberJoined };

// What happened in the band in the 30 days before now, newest first, at most 30 lines, derived
// from the rows' stamps and the roster: a member's earlier uids count as the member, an author no
// roster member has (now or before) is "A former member", and "local-user" writes read as made
// during sync setup. Four or more like events of one author, each within an hour of the one
// before, collapse into one line at the newest one's time; joins never collapse.
//
// The part that reads every row is made once per content; a new roster or a new now only names
// the authors of the newest events, until the 30 lines are full.
class BandActivityHistory {
public:
    explicit BandActivityHistory(const BandActivityContent &content);

    std::vector<BandActivityEvent> feed(const std::vector<BandMemberInfo> &roster, const QDateTime &now) const;

private:
    struct Change {
        qint64 atMillis;
        QDateTime at;
        QString author;
        ActivityVerb verb;
        QString subject;
    };

    std::vector<Change> m_changes; // newest first; equal times in the content's order
};

std::vector<BandActivityEvent> buildBandActivityFeed(const BandActivityContent &content, const std::vector<BandMemberInfo> &roster,
                                                     const QDateTime &now);

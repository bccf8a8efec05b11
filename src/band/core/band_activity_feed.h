#pragma once

#include "band/core/band_member_info.h"
#include "db/records/note.h"
#include "db/records/setlist.h"
#include "db/records/song.h"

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

// What happened in the band in the 30 days before now, newest first, at most 30 lines, derived
// from the rows' stamps and the roster: a member's earlier uids count as the member, an author no
// roster member has (now or before) is "A former member", and "local-user" writes read as made
// during sync setup. Four or more like events of one author, each within an hour of the one
// before, collapse into one line at the newest one's time; joins never collapse.
std::vector<BandActivityEvent> buildBandActivityFeed(const BandActivityContent &content, const std::vector<BandMemberInfo> &roster,
                                                     const QDateTime &now);

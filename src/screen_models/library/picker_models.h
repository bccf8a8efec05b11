#pragma once

#include "records/setlist.h"
#include "records/song_summary.h"

#include <QSet>
#include <QString>
#include <vector>

// A picker's panel: the given width, but never wider than the window less 24 px (nor below 0).
int pickerDialogWidth(int given, int windowWidth);

// The song picker's visible songs, in library order: those whose title, a space and the artist,
// lower-cased, contain the query (trimmed and lower-cased; empty keeps all), and, unless all are
// shown, that are not already on the setlist.
std::vector<SongSummary> songPickerVisible(const std::vector<SongSummary> &songs, const QString &query,
                                           const QSet<QString> &excluded, bool showAll);

// How many of the band's songs are already on the setlist.
int songPickerExcludedCount(const std::vector<SongSummary> &songs, const QSet<QString> &excluded);

// The header's show-all button: "Show all (n on setlist)" while hidden, else the way back.
QString songPickerShowAllLabel(int excludedCount, bool showAll);

// The songs chosen in the song picker, by id; it survives new song lists and hidden songs.
class SongPickerSelection {
public:
    bool contains(const QString &id) const { return m_ids.contains(id); }
    int size() const { return static_cast<int>(m_ids.size()); }
    bool isEmpty() const { return m_ids.isEmpty(); }

    void toggle(const QString &id);
    // Adds every visible song, never removing one.
    void addAll(const std::vector<SongSummary> &visible);
    // At least one song is visible and every visible song is chosen.
    bool allChosen(const std::vector<SongSummary> &visible) const;
    // Removes the visible songs when all are chosen, else adds them all.
    void toggleAll(const std::vector<SongSummary> &visible);
    // "Clear selection" when toggleAll would remove, else "Select all".
    QString toggleAllLabel(const std::vector<SongSummary> &visible) const;
    // "Add", or "Add (n)" with n chosen songs.
    QString confirmLabel() const;
    // The chosen songs of the full list, in its order; a chosen song gone from it is left out.
    std::vector<SongSummary> chosenFrom(const std::vector<SongSummary> &songs) const;

private:
    QSet<QString> m_ids;
};

// The setlist picker's visible setlists, in the given order: all for an empty query, else those
// whose name, lower-cased, contains it.
std::vector<Setlist> setlistPickerVisible(const std::vector<Setlist> &setlists, const QString &query);

// "1 song", else the count and " songs"; breaks are not songs, so breaks alone read "0 songs".
QString setlistSongCountText(const Setlist &setlist);

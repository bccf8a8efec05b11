/*
 * Filters song and setlist lists for the pickers and keeps track of which songs are chosen. The
 * functions take the lists and the query anew at each call; the only state is the selection's set
 * of ids. Filtering therefore never touches the choice, and the ids turn back into songs only when
 * chosenFrom is given a list.
 */
#include "screen_models/library/picker_models.h"

#include "common/text.h"

#include <algorithm>

int pickerDialogWidth(int given, int windowWidth)
{
    // Given 480 in a window of 400, the width is 376; a window of 20 would give -4, which becomes
    // 0.
    return std::max(0, std::min(given, windowWidth - 24));
}

std::vector<SongSummary> songPickerVisible(const std::vector<SongSummary> &songs, const QString &query,
                                           const QSet<QString> &excluded, bool showAll)
{
    std::vector<SongSummary> visible;
    for (const SongSummary &song : songs) {
        if (!showAll && excluded.contains(song.id()))
            continue;
        // The query is used as it comes, so one with capitals would match nothing. The joined text
        // lets "moon ann" find the title "Blue Moon" by "Ann".
        if (query.isEmpty() || toLowerText(song.title() + QLatin1Char(' ') + song.artist()).contains(query))
            visible.push_back(song);
    }
    return visible;
}

int songPickerExcludedCount(const std::vector<SongSummary> &songs, const QSet<QString> &excluded)
{
    // Counted over the songs, not taken from the set's size: an id on the setlist that is not in
    // this list adds nothing.
    return static_cast<int>(std::count_if(songs.begin(), songs.end(), [&](const SongSummary &s) { return excluded.contains(s.id()); }));
}

QString songPickerShowAllLabel(int excludedCount, bool showAll)
{
    return showAll ? QStringLiteral("Hide songs already on setlist")
                   : QStringLiteral("Show all (%1 on setlist)").arg(excludedCount);
}

void SongPickerSelection::toggle(const QString &id)
{
    // remove() returns false when the id was not in the set, so one lookup tells which way to
    // toggle.
    if (!m_ids.remove(id))
        m_ids.insert(id);
}

void SongPickerSelection::addAll(const std::vector<SongSummary> &visible)
{
    for (const SongSummary &song : visible)
        m_ids.insert(song.id());
}

bool SongPickerSelection::allChosen(const std::vector<SongSummary> &visible) const
{
    // all_of is true for an empty range; without the first test an empty search result would offer
    // "Clear selection".
    return !visible.empty() && std::all_of(visible.begin(), visible.end(), [this](const SongSummary &s) { return contains(s.id()); });
}

void SongPickerSelection::toggleAll(const std::vector<SongSummary> &visible)
{
    if (!allChosen(visible)) {
        addAll(visible);
        return;
    }
    // Chosen songs that the search hides stay chosen.
    for (const SongSummary &song : visible)
        m_ids.remove(song.id());
}

QString SongPickerSelection::toggleAllLabel(const std::vector<SongSummary> &visible) const
{
    return allChosen(visible) ? QStringLiteral("Clear selection") : QStringLiteral("Select all");
}

QString SongPickerSelection::confirmLabel() const
{
    return isEmpty() ? QStringLiteral("Add") : QStringLiteral("Add (%1)").arg(size());
}

std::vector<SongSummary> SongPickerSelection::chosenFrom(const std::vector<SongSummary> &songs) const
{
    std::vector<SongSummary> chosen;
    for (const SongSummary &song : songs) {
        if (contains(song.id()))
            chosen.push_back(song);
    }
    return chosen;
}

std::vector<Setlist> setlistPickerVisible(const std::vector<Setlist> &setlists, const QString &query)
{
    if (query.isEmpty())
        return setlists;
    std::vector<Setlist> visible;
    std::copy_if(setlists.begin(), setlists.end(), std::back_inserter(visible),
                 [&](const Setlist &s) { return toLowerText(s.name()).contains(query); });
    return visible;
}

QString setlistSongCountText(const Setlist &setlist)
{
    const auto songs = std::count_if(setlist.entries().begin(), setlist.entries().end(),
                                     [](const SetlistEntry &e) { return !e.isBreak(); });
    return songs == 1 ? QStringLiteral("1 song") : QStringLiteral("%1 songs").arg(songs);
}

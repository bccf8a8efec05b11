/*
 * Chooses what the Songs tab shows from the loading state, the counts and the band's rights, and
 * builds the texts and hints of its empty panel.
 */
#include "screen_models/library/song_list_body.h"

SongListBody songListBodyFor(bool songsLoaded, int songCount, int visibleCount, bool canEdit, bool serverBacked,
                             std::optional<qint64> deletedCount)
{
    if (!songsLoaded)
        return SongListBody::loading;
    // Tested before visibleCount, so a band without songs never reads as a search without matches.
    if (songCount == 0) {
        if (!canEdit || serverBacked)
            return SongListBody::emptyPanel;
        // An unloaded count is not equal to 0, so the welcome card waits until the trash is known
        // to be empty.
        return deletedCount == 0 ? SongListBody::welcomeCard : SongListBody::emptyPanel;
    }
    return visibleCount == 0 ? SongListBody::noMatches : SongListBody::list;
}

SongsEmptyPanel songsEmptyPanel(bool canEdit, const SongsEmptyKeys &keys)
{
    const SongsEmptyPanel::Hint menu{keys.menu, QStringLiteral("opens the menu")};
    if (!canEdit)
        return {QStringLiteral("No songs yet - they appear when your band syncs"), std::nullopt, {menu}, false};
    return {QStringLiteral("No songs yet"),
            QStringLiteral("Got a folder of charts? \"Import folder of songs...\" in the menu takes them all at once."),
            {{keys.newSong, QStringLiteral("to create a new song")},
             {keys.import, QStringLiteral("to import from file")},
             menu},
            true};
}

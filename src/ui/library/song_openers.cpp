/*
 * Answers requests to open a chart, a new song or a folder import with a debug line only.
 */
#include "ui/library/song_openers.h"

#include "common/log.h"

void LoggingSongOpeners::openChart(PageContext, Song song, LibrarySongSequence sequence)
{
    logDebug(QStringLiteral("Songs: chart view not available: song %1 at %2 of %3").arg(song.id()).arg(sequence.index).arg(sequence.songIds.size()));
}

// The callback is unnamed and never called, so a caller gets no song id back. For band b1 with the
// picker, the line ends "band b1 from a file".
void LoggingSongOpeners::openNewSong(PageContext, QString bandId, bool openFilePicker, std::function<void(QString)>)
{
    logDebug(QStringLiteral("Songs: song editor not available: new song in band %1%2").arg(bandId, openFilePicker ? QStringLiteral(" from a file") : QString()));
}

void LoggingSongOpeners::importFolder(QWidget *, QString bandId, QString)
{
    logDebug(QStringLiteral("Songs: folder import not available: band %1").arg(bandId));
}

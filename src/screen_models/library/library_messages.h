#pragma once

#include <QString>

// "Sample songs are already in your library" for 0, else "Added n sample song(s) to <band> - yours to edit or delete".
QString sampleSongsAddedMessage(int count, const QString &bandName);

// "Exported n song(s) from <band>", with " (m image(s) couldn't be included)" when m > 0.
QString songsExportedMessage(int songs, const QString &bandName, int lostImages);

// Added "<title>" to "<setlist>"; and the message when that could not be done.
QString addedToSetlistMessage(const QString &title, const QString &setlistName);
QString couldNotAddToSetlistMessage(const QString &title, const QString &setlistName);

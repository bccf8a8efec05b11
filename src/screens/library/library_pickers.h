#pragma once

#include "common/async/task.h"
#include "records/setlist.h"
#include "records/song_summary.h"
#include "screens/art/song_artwork.h"
#include "screens/library/search_list_picker_dialog.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Repositories;
class SpotifyMetadataService;

// What the library's pickers read and draw with.
struct LibraryPickerServices {
    PickerHost host;
    Repositories &repositories;
    SongArtworkServices art;
    SpotifyMetadataService *metadata = nullptr;
};

// "Add songs": the band's songs without those already on the setlist (unless all are shown),
// several chosen by click, Space, Enter or Ctrl+A; resolves to the chosen songs in library order,
// hidden ones included, or none when closed without confirming.
Task<std::optional<std::vector<SongSummary>>> showSongPickerDialog(LibraryPickerServices services, QString bandId,
                                                                   QSet<QString> excludedSongIds);

// The same picker answering with the chosen songs' ids, as a setlist's "Add songs" appends them.
Task<std::optional<QStringList>> showSongIdPickerDialog(LibraryPickerServices services, QString bandId,
                                                       QSet<QString> excludedSongIds);

// "Add to setlist": the band's setlists, most recently changed first; resolves to the chosen one,
// or none.
Task<std::optional<Setlist>> showAddToSetlistDialog(LibraryPickerServices services, QString bandId);

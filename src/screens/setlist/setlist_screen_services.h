#pragma once

#include "common/async/task.h"
#include "common/observable/value_holder.h"
#include "screens/art/song_artwork.h"
#include "screens/settings/settings_dialog.h"
#include "shell/home/band_scope.h"
#include "shell/menu/screen_shortcuts.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppKeyFilter;
class Clock;
class LibraryArtSizeController;
class LocalIdentity;
class MessageBarHost;
class PageStack;
class PendingUndo;
class PrintService;
class Repositories;
class SetlistReadRecorder;
class SetlistSongOpeners;
class SpotifyMetadataService;
struct UpdateNotices;

// "Add songs": the band's songs chosen to append, in the picker's order; none when closed without
// choosing. Given the band and the ids already in the set.
using SetlistSongPicker = std::function<Task<std::optional<QStringList>>(QString bandId, QSet<QString> songIdsInSet)>;

// What the Setlists tab and the setlist detail pages are built with; everything outlives them.
struct SetlistScreenServices {
    Repositories &repositories;
    LocalIdentity &identity;
    SetlistReadRecorder &reads;
    ValueHolder<BandScope> *bandScope = nullptr; // none: everyone edits
    AppKeyFilter &keys;
    ScreenShortcuts::Services shortcuts;
    PageStack &pages;
    MessageBarHost &messages;
    PendingUndo &pendingUndo;
    Clock &clock;
    LibraryArtSizeController &artSize;
    UpdateNotices *updates = nullptr;
    SongArtworkServices art;
    SpotifyMetadataService *metadata = nullptr;
    std::optional<SettingsDialogServices> settings; // the F9 command; none: not offered
    PrintService &printService;
    SetlistSongOpeners &openers;
    SetlistSongPicker pickSongs; // none: "Add songs" offers nothing

    bool mayEditSetlists() const { return bandScope == nullptr || bandScope->value().canEditSetlists; }
};

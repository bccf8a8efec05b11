#pragma once

#include "data/files/song_scoped_file_store.h"
#include "screens/art/song_artwork.h"
#include "screens/settings/settings_dialog.h"
#include "shell/menu/screen_shortcuts.h"

#include <optional>

template<typename T>
class ValueHolder;
struct BandScope;
class AppKeyFilter;
class Clock;
class DirectoryDialog;
class FirstRunCoachTour;
class LibraryArtSizeController;
class LocalIdentity;
class MessageBarHost;
class PageStack;
class PendingUndo;
class ReferencePlayers;
class Repositories;
class SampleSongs;
class SongOpeners;
class SpotifyMetadataService;
struct UpdateNotices;

// What the library pages (the Songs tab, Recently Deleted) are built over: the library, the
// window's navigator and keys, the artwork services, and the screens they open.
struct LibraryPageServices {
    Repositories &repositories;
    LocalIdentity &identity;
    ValueHolder<BandScope> *bandScope; // none: every right holds
    PageStack &pages;
    MessageBarHost &messages;
    PendingUndo &pendingUndo;
    AppKeyFilter &keys;
    ScreenShortcuts::Services shortcuts;
    Clock &clock;
    LibraryArtSizeController &artSize;
    SongArtworkServices art;
    SpotifyMetadataService *metadata = nullptr;
    DirectoryDialog &directories;
    DirectoryProvider dataDirectory; // under which PDF charts and pictures lie
    SampleSongs *samples = nullptr;
    FirstRunCoachTour *tour = nullptr;
    UpdateNotices *updates = nullptr;
    SongOpeners &openers;
    ReferencePlayers &players;
    std::optional<SettingsDialogServices> settings; // none: no settings command
};

#pragma once

#include "common/async/task.h"
#include "data/repository/entity_sync_store.h"
#include "data/repository/song_file_ref.h"
#include "data/repository/song_repository.h"

#include <QSet>
#include <QString>
#include <exception>
#include <optional>
#include <vector>

class AppDatabase;
class Band;
class BandRepository;
class LocalAudioRepository;
class MembershipRepository;
class NoteRepository;
class NoteSyncStore;
class OEmbedCacheRepository;
class PdfChartRepository;
class SetlistRepository;
class SettingsRepository;
class SongArtRepository;
class SongRepository;
struct NewLibraryRows;

// A local band's content moved into a cloud band; what stays behind is deleted with the band.
struct BandMerge {
    QString sourceBandId;
    QString targetBandId;
    // The signed-in account, which takes over the notes written on this device.
    QString newOwnerUid;
    // Other accounts seen on this device: their notes move but stay theirs and unsent.
    QSet<QString> quarantinedUids;
    QSet<QString> excludedSongIds;
    QSet<QString> excludedSetlistIds;
    QString updatedBy;
};

// What a merge moved.
struct BandMergeCounts {
    qint64 notes = 0;
    qint64 quarantinedNotes = 0;
    qint64 setlists = 0;
    qint64 songs = 0;
};

// A new song and the rows of its files, which are written under its id before it is created.
struct NewSongWithFiles {
    QString id;
    NewSong song;
    // The song's chart is this PDF.
    std::optional<NewSongFile> pdfChart;
    std::optional<NewSongFile> art;
};

// The one door to the library: every repository over one database, made once at start-up,
// and the writes that span a whole band, each one transaction.
class Repositories {
public:
    virtual ~Repositories() = default;

    virtual AppDatabase &database() = 0;
    virtual BandRepository &bands() = 0;
    virtual MembershipRepository &memberships() = 0;
    virtual SongRepository &songs() = 0;
    virtual SetlistRepository &setlists() = 0;
    virtual NoteRepository &notes() = 0;
    virtual LocalAudioRepository &localAudio() = 0;
    virtual PdfChartRepository &pdfCharts() = 0;
    virtual SongArtRepository &songArt() = 0;
    virtual OEmbedCacheRepository &oEmbedCache() = 0;
    virtual SettingsRepository &settings() = 0;
    virtual SongSyncStore &songSync() = 0;
    virtual SetlistSyncStore &setlistSync() = 0;
    virtual NoteSyncStore &noteSync() = 0;

    // Rows written as fromUid (authors of every band's rows, owners of notes) become toUid's;
    // no stamp or flag changes.
    virtual Task<> migrateAttribution(QString fromUid, QString toUid) = 0;
    // Throws ArgumentError for a band merged into itself, StateError when the target is gone
    // or deleted; then nothing is written.
    virtual Task<BandMergeCounts> mergeBandInto(BandMerge merge) = 0;
    // The band, its memberships and all its live content, soft-deleted for this device only.
    virtual Task<> cascadeSoftDelete(QString bandId, QString updatedBy) = 0;
    // The band and its memberships soft-deleted; its content stays.
    virtual Task<> retireBandLocally(QString bandId, QString updatedBy) = 0;
    // Writes every row in one transaction, or none when any fails (input limits included);
    // answers the bands in the order given.
    virtual Task<std::vector<Band>> createTogether(NewLibraryRows rows) = 0;
    // The songs in order, each with the rows of its files in a savepoint of its own, so that each
    // lands whole or not at all, and all in one transaction, so that they cost one durable write
    // and watchers are told of them once. Per song: none when it landed, else the error that kept
    // it out (InputLimitException before anything of it is written; the commit's own failure for all).
    virtual Task<std::vector<std::exception_ptr>> createSongsWithFiles(std::vector<NewSongWithFiles> songs) = 0;
};

/*
 * Gives the PDF chart, picture and local audio repositories a common in-memory base: a hash of
 * refs by song id. The repository interface comes in as a template parameter, so the same method
 * bodies override each interface. The streams returned by the watch methods are not kept, so
 * changes to rows never reach them.
 */
#pragma once

#include "common/errors.h"
#include "data/repository/local_audio_repository.h"
#include "data/repository/pdf_chart_repository.h"
#include "data/repository/song_art_repository.h"
#include "fakes/fake_watched.h"
#include "support/gate.h"

#include <QHash>
#include <memory>

// In-memory attachment rows of songs, read by song id; a read of a song id in failingReads throws,
// and reads wait for heldReads while it is set.
template<typename Ref, typename Base>
class FakeSongRows : public Base {
public:
    QHash<QString, Ref> rows;
    QSet<QString> failingReads;
    std::optional<Gate> heldReads;

    Task<std::optional<Ref>> getForSong(QString songId) override
    {
        if (heldReads) {
            // The local copy keeps the gate alive across the wait, even if the test resets
            // heldReads in the meantime.
            Gate gate = *heldReads;
            co_await gate;
        }
        // Looked at after the wait, so a failure or row added while the read was held still takes
        // effect.
        if (failingReads.contains(songId))
            throw StateError(QStringLiteral("disk I/O error"));
        const auto it = rows.constFind(songId);
        co_return it == rows.cend() ? std::nullopt : std::optional<Ref>(*it);
    }
    WatchedPtr<QSet<QString>> watchAllSongIds() override { return std::make_shared<FakeWatched<QSet<QString>>>(); }
    Task<> clear(QString songId) override
    {
        rows.remove(songId);
        co_return;
    }
};

// A song's file rows: a PDF chart or a picture.
template<typename Ref, typename Base>
class FakeSongFileRepository final : public FakeSongRows<Ref, Base> {
public:
    Task<> upsert(qint64 byteSize, QString fileName, QString songId) override
    {
        // Replaces any earlier row of the song, with a null date. "this->" is needed because rows
        // belongs to a base that depends on the template parameters.
        this->rows.insert(songId, Ref(fileName, byteSize, QDateTime()));
        co_return;
    }
    Task<qint64> countForBand(QString) override { co_return this->rows.size(); }
    Task<QSet<QString>> songIdsToKeep() override
    {
        QSet<QString> ids;
        for (auto it = this->rows.cbegin(); it != this->rows.cend(); ++it)
            ids.insert(it.key());
        co_return ids;
    }
};

// Sits between the interface and the shared template to supply watchAll, which the template lacks.
class FakeSongArtRepositoryBase : public SongArtRepository {
public:
    WatchedPtr<SongArtRefs> watchAll() override { return std::make_shared<FakeWatched<SongArtRefs>>(); }
};

using FakePdfChartRepository = FakeSongFileRepository<PdfChartRef, PdfChartRepository>;
using FakeSongArtRepository = FakeSongFileRepository<SongArtRef, FakeSongArtRepositoryBase>;

class FakeLocalAudioRepository final : public FakeSongRows<LocalAudioRef, LocalAudioRepository> {
public:
    Task<> setPath(QString fileName, QString filePath, QString songId) override
    {
        // The ref takes the path first and the name second, the reverse of this method's
        // parameters.
        rows.insert(songId, LocalAudioRef(filePath, fileName));
        co_return;
    }
};

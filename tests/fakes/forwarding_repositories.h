/*
 * Wraps another Repositories object and hands every call to it unchanged. Accessors return the
 * inner object's own references, and the multi-repository operations run on the inner object
 * itself. A subclass that overrides one accessor therefore changes what callers of this wrapper
 * get, not what the inner object uses while it carries out an operation such as mergeBandInto.
 */
#pragma once

#include "data/repository/new_library_rows.h"
#include "data/repository/repositories.h"

// The library's repositories passed through to another set; a test overrides the one it changes.
class ForwardingRepositories : public Repositories {
public:
    // Keeps a reference and takes no ownership, so the inner object must outlive this one and each
    // repository reference obtained through it.
    explicit ForwardingRepositories(Repositories &inner) : m_inner(inner) {}

    AppDatabase &database() override { return m_inner.database(); }
    BandRepository &bands() override { return m_inner.bands(); }
    MembershipRepository &memberships() override { return m_inner.memberships(); }
    SongRepository &songs() override { return m_inner.songs(); }
    SetlistRepository &setlists() override { return m_inner.setlists(); }
    NoteRepository &notes() override { return m_inner.notes(); }
    LocalAudioRepository &localAudio() override { return m_inner.localAudio(); }
    PdfChartRepository &pdfCharts() override { return m_inner.pdfCharts(); }
    SongArtRepository &songArt() override { return m_inner.songArt(); }
    OEmbedCacheRepository &oEmbedCache() override { return m_inner.oEmbedCache(); }
    SettingsRepository &settings() override { return m_inner.settings(); }
    SongSyncStore &songSync() override { return m_inner.songSync(); }
    SetlistSyncStore &setlistSync() override { return m_inner.setlistSync(); }
    NoteSyncStore &noteSync() override { return m_inner.noteSync(); }
    // Not a coroutine: the inner task is returned as it is, so awaiting it awaits the inner work
    // directly. The by-value arguments are moved on because they are not used here again.
    Task<> migrateAttribution(QString fromUid, QString toUid) override { return m_inner.migrateAttribution(std::move(fromUid), std::move(toUid)); }
    Task<BandMergeCounts> mergeBandInto(BandMerge merge) override { return m_inner.mergeBandInto(std::move(merge)); }
    Task<> cascadeSoftDelete(QString bandId, QString updatedBy) override
    {
        return m_inner.cascadeSoftDelete(std::move(bandId), std::move(updatedBy));
    }
    Task<> retireBandLocally(QString bandId, QString updatedBy) override
    {
        return m_inner.retireBandLocally(std::move(bandId), std::move(updatedBy));
    }
    Task<std::vector<Band>> createTogether(NewLibraryRows rows) override { return m_inner.createTogether(std::move(rows)); }
    Task<std::vector<std::exception_ptr>> createSongsWithFiles(std::vector<NewSongWithFiles> songs) override
    {
        return m_inner.createSongsWithFiles(std::move(songs));
    }

private:
    Repositories &m_inner;
};

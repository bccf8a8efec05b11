/*
 * Keeps the editor's form beside the details it opened with, and the record of the latest import.
 * The constructor fills both copies from the song, isDirty compares them, and the snapshot
 * functions let an abandoned import be taken back. Whoever replaces the chart goes through
 * setChartBody or restoreChartBody so that the import record stays in step with it.
 */
#include "screen_models/editor/song_edit_state.h"

#include "common/text.h"

#include <tuple>

namespace {

// The tags' text a page opens with.
QString tagsTextOf(const std::optional<Song> &song)
{
    return song ? song->tags().join(QStringLiteral(", ")) : QString();
}

// The song's details, its tags as their text reads back.
SongDetails formOf(const std::optional<Song> &song)
{
    if (!song)
        return {};
    SongDetails details = song->details();
    // Parsed from the joined text, as setTagsText does, so typing the opening text again gives
    // equal tags and a form that isn't dirty.
    details.tags = parseEditorTags(tagsTextOf(song));
    return details;
}

// Every field of the details, for comparing them whole: a field SongDetails gains fails to build
// here until the form compares it too.
auto tiedDetails(const SongDetails &details)
{
    const auto &[title, artist, songKey, tempo, tags, chart, spotifyUrl, audioUrl, youtubeUrl] = details;
    return std::tie(title, artist, songKey, tempo, tags, chart, spotifyUrl, audioUrl, youtubeUrl);
}

} // namespace

// Members are initialised in declaration order, so form is ready when initialForm and
// chartWasEmpty read it. The parameter has been moved from by then, hence this->song.
SongEditState::SongEditState(std::optional<Song> song)
    : song(std::move(song)), form(formOf(this->song)), initialForm(form), chartWasEmpty(isWhiteSpaceOnly(form.chordproBody)),
      // A new song has no stored rows to read.
      pdfChartLoaded(isNewSong()), songArtLoaded(isNewSong()), m_tagsText(tagsTextOf(this->song))
{
}

void SongEditState::setTagsText(QString text)
{
    // Parsed first, because the next line moves the text away.
    form.tags = parseEditorTags(text);
    m_tagsText = std::move(text);
}

SongEditDerived SongEditState::derived() const
{
    return deriveSongEditValues(form.chordproBody, form.songKey, form.tempo);
}

bool SongEditState::isDirty() const
{
    // A copy given the opening key and tempo makes the whole comparison ignore those two.
    SongDetails edited = form;
    edited.songKey = initialForm.songKey;
    edited.tempo = initialForm.tempo;
    return tiedDetails(edited) != tiedDetails(initialForm) || m_tagsText != tagsTextOf(song) || stagedPdf || pdfChartRemoved ||
           stagedArtwork || songArtRemoved;
}

SongFormSnapshot SongEditState::formSnapshot() const
{
    return {form, importedBody, chartWasEmpty};
}

bool SongEditState::restoreFormIfChanged(const SongFormSnapshot &snapshot)
{
    const SongDetails &saved = snapshot.form;
    // Links and tags are neither compared nor put back, so changes made to them since the snapshot
    // survive. If all five fields match, the import record is left alone too.
    if (form.title == saved.title && form.artist == saved.artist && form.chordproBody == saved.chordproBody &&
        form.songKey == saved.songKey && form.tempo == saved.tempo)
        return false;
    form.title = saved.title;
    form.artist = saved.artist;
    form.chordproBody = saved.chordproBody;
    form.songKey = saved.songKey;
    form.tempo = saved.tempo;
    importedBody = snapshot.importedBody;
    chartWasEmpty = snapshot.chartWasEmpty;
    return true;
}

void SongEditState::setChartBody(const QString &chart)
{
    form.chordproBody = chart;
    clearImportedBody();
}

void SongEditState::restoreChartBody(const QString &chart, const ImportedBody &record)
{
    form.chordproBody = chart;
    importedBody = record;
}

void SongEditState::clearImportedBody()
{
    // The raw text stays, while the autofill flag goes with the body it described.
    importedBody.body.reset();
    importedBody.wasAutofill = false;
}

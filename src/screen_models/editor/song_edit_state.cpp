#include "screen_models/editor/song_edit_state.h"

#include "common/text.h"

namespace {

SongEditTexts textsOf(const std::optional<Song> &song)
{
    if (!song)
        return {};
    return {song->title(), song->artist(), song->tags().join(QStringLiteral(", ")), song->chordproBody()};
}

template<typename T>
std::optional<T> fieldOf(const std::optional<Song> &song, const std::optional<T> &(Song::*field)() const)
{
    return song ? ((*song).*field)() : std::nullopt;
}

} // namespace

SongEditState::SongEditState(std::optional<Song> song)
    : song(std::move(song)),
      texts(textsOf(this->song)),
      initialTexts(texts),
      songKey(fieldOf(this->song, &Song::songKey)),
      tempo(this->song ? this->song->tempo() : std::nullopt),
      spotifyUrl(fieldOf(this->song, &Song::spotifyUrl)),
      audioUrl(fieldOf(this->song, &Song::audioUrl)),
      youtubeUrl(fieldOf(this->song, &Song::youtubeUrl)),
      initialSpotifyUrl(spotifyUrl),
      initialAudioUrl(audioUrl),
      initialYoutubeUrl(youtubeUrl),
      chartWasEmpty(isWhiteSpaceOnly(texts.chart)),
      // A new song has no stored rows to read.
      pdfChartLoaded(isNewSong()),
      songArtLoaded(isNewSong())
{
}

SongDetails SongEditState::formDetails() const
{
    return {
        .title = texts.title,
        .artist = texts.artist,
        .songKey = songKey,
        .tempo = tempo,
        .tags = parseEditorTags(texts.tags),
        .chordproBody = texts.chart,
        .spotifyUrl = spotifyUrl,
        .audioUrl = audioUrl,
        .youtubeUrl = youtubeUrl,
    };
}

SongEditDerived SongEditState::derived() const
{
    return deriveSongEditValues(texts.chart, songKey, tempo);
}

bool SongEditState::isDirty() const
{
    return texts != initialTexts || spotifyUrl != initialSpotifyUrl || audioUrl != initialAudioUrl ||
           youtubeUrl != initialYoutubeUrl || stagedPdf || pdfChartRemoved || stagedArtwork || songArtRemoved;
}

SongFormSnapshot SongEditState::formSnapshot() const
{
    return {formDetails(), importedBody, chartWasEmpty};
}

bool SongEditState::restoreFormIfChanged(const SongFormSnapshot &snapshot)
{
    const SongDetails &form = snapshot.form;
    if (texts.title == form.title && texts.artist == form.artist && texts.chart == form.chordproBody && songKey == form.songKey &&
        tempo == form.tempo)
        return false;
    texts.title = form.title;
    texts.artist = form.artist;
    texts.chart = form.chordproBody;
    songKey = form.songKey;
    tempo = form.tempo;
    importedBody = snapshot.importedBody;
    chartWasEmpty = snapshot.chartWasEmpty;
    return true;
}

void SongEditState::setChartBody(const QString &chart)
{
    texts.chart = chart;
    clearImportedBody();
}

void SongEditState::restoreChartBody(const QString &chart, const ImportedBody &record)
{
    texts.chart = chart;
    importedBody = record;
}

void SongEditState::clearImportedBody()
{
    importedBody.body.reset();
    importedBody.wasAutofill = false;
}

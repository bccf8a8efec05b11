/*
 * Saves the editor's song in two steps. beginSongSave checks the form and sets the saving flag
 * without waiting; writeSongSave then writes the song row, the PDF chart and the artwork, in that
 * order. The fields are copied before the first wait, so edits made during the save don't reach
 * it. The state is held weakly between waits, and a failure clears the saving flag and returns a
 * message, leaving the page open for another try.
 */
#include "screen_models/editor/song_save.h"

#include "common/errors.h"
#include "common/text.h"
#include "data/art/song_art_store.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/input_limits.h"
#include "data/repository/local_identity.h"
#include "data/repository/song_repository.h"
#include "screen_models/editor/link_harvest.h"
#include "sync/song_local_edit.h"

namespace {

// The song fields a save writes, read from the state before the first wait.
struct SongSaveFields {
    SongDetails details;
    std::optional<StagedFile> stagedPdf;
    bool pdfChartRemoved = false;
    std::optional<StagedFile> stagedArtwork;
    bool songArtRemoved = false;
};

// A blank audio URL is saved as none.
std::optional<QString> savedAudioUrl(const std::optional<QString> &typed)
{
    if (!typed)
        return std::nullopt;
    // Text of spaces alone trims to empty and so becomes none.
    const QString audio = trimText(*typed);
    return audio.isEmpty() ? std::nullopt : std::optional<QString>(audio);
}

SongSaveFields saveFieldsOf(const SongEditState &state)
{
    SongSaveFields fields;
    fields.details = state.form;
    // Trimmed as in beginSongSave's check, so a title that passed there is not empty here.
    fields.details.title = trimText(fields.details.title);
    fields.details.artist = trimText(fields.details.artist);
    fields.details.audioUrl = savedAudioUrl(fields.details.audioUrl);
    fields.stagedPdf = state.stagedPdf;
    fields.pdfChartRemoved = state.pdfChartRemoved;
    fields.stagedArtwork = state.stagedArtwork;
    fields.songArtRemoved = state.songArtRemoved;
    return fields;
}

// The arguments are references into the awaiting caller's frame (g++ 12 destroys optionals
// passed by value into a coroutine twice).
Task<Song> writeSongRow(SongSaveServices services, const std::optional<Song> &target, const SongSaveFields &fields,
                        QString bandId, QString updatedBy)
{
    // No target means neither the page nor an earlier save of it has a song yet, so a row is
    // created.
    if (!target) {
        NewSong song{.bandId = bandId, .updatedBy = updatedBy, .details = fields.details};
        co_return co_await services.songs.create(std::move(song));
    }
    // An existing song keeps its stored key and tempo; only the chart's directives change them.
    SongDetails details = fields.details;
    details.songKey = target->songKey();
    details.tempo = target->tempo();
    // The edit is made on a copy, because updateLocalEdit takes both the song before the change
    // and the one after it.
    Song edited = target->withDetails(std::move(details)).copyWith({.updatedBy = updatedBy});
    co_return co_await services.localEdit.updateLocalEdit(*target, std::move(edited));
}

Task<> writePdfChart(SongSaveServices services, QString songId, QString updatedBy, const std::optional<StagedFile> &staged,
                     bool removed)
{
    // A staged file wins over the removed flag. The order keeps the row from claiming a PDF that
    // isn't there: the file is attached before the flag is set, and the flag is cleared before the
    // file is removed. If attaching fails, the flag isn't touched.
    if (staged) {
        co_await services.pdfCharts.attach(songId, staged->bytes, staged->name);
        co_await services.songs.setChartIsPdf(songId, updatedBy, true);
    } else if (removed) {
        co_await services.songs.setChartIsPdf(songId, updatedBy, false);
        co_await services.pdfCharts.remove(songId);
    }
}

Task<> writeSongArt(SongSaveServices services, QString songId, const std::optional<StagedFile> &staged, bool removed)
{
    // A staged picture wins over the removed flag here too.
    if (staged)
        co_await services.songArt.attach(songId, staged->bytes, staged->name, true);
    else if (removed)
        co_await services.songArt.remove(songId);
}

// Ends the save short of closing, when the page is still there.
SongSaveOutcome stopSaving(const std::weak_ptr<SongEditState> &state, QString message)
{
    const std::shared_ptr<SongEditState> live = state.lock();
    if (!live)
        return {};
    // Without this, beginSongSave would refuse each later try.
    live->saving = false;
    return {std::move(message)};
}

} // namespace

SongSaveBegin beginSongSave(SongEditState &state)
{
    // A link look-up may still change the form, and a second save must not overlap the first, so
    // both make this return with nothing started.
    if (state.resolvingLink || state.saving)
        return {};
    // Returns before the saving flag is set, so the user can correct the title and save again.
    if (trimText(state.form.title).isEmpty()) {
        state.titleError = QStringLiteral("Title is required");
        return {SongSaveStart::TitleRequired};
    }
    state.saving = true;
    // The harvest can rewrite the chart, so it has to run before writeSongSave copies the fields.
    return {SongSaveStart::Started, harvestReferenceDirectives(state)};
}

Task<SongSaveOutcome> writeSongSave(SongSaveServices services, std::weak_ptr<SongEditState> state, QString bandId,
                                    std::function<void(const QString &songId)> onCreated)
{
    std::optional<Song> target;
    SongSaveFields fields;
    {
        // This strong reference ends with the block, so the save doesn't keep a closed page's
        // state alive while it waits.
        const std::shared_ptr<SongEditState> live = state.lock();
        if (!live)
            co_return SongSaveOutcome{};
        // For a page opened as a new song, savedSong is set once a save has created the row, so a
        // second save updates that song instead of creating a duplicate.
        target = live->song ? live->song : live->savedSong;
        fields = saveFieldsOf(*live);
    }
    const bool created = !target.has_value();
    const QString updatedBy = services.identity.updatedBy();

    std::optional<Song> written;
    std::optional<QString> failure;
    try {
        written = co_await writeSongRow(services, target, fields, bandId, updatedBy);
    } catch (const InputLimitException &error) {
        // A limit error's message is shown as it stands; other errors get a prefix that says what
        // failed.
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Couldn't save this song: ") + describeException(std::current_exception());
    }
    if (failure)
        co_return stopSaving(state, *failure);
    {
        const std::shared_ptr<SongEditState> live = state.lock();
        if (!live)
            co_return SongSaveOutcome{};
        // Recorded before the attachments are written: if one of them fails, the next save already
        // finds its target.
        live->savedSong = written;
    }
    // Called as soon as the row exists, even if an attachment fails afterwards. A retry has a
    // target, so it doesn't call this again.
    if (created && onCreated)
        onCreated(written->id());

    // Taken from the written row, since a new song has no id before that.
    const QString songId = written->id();
    try {
        co_await writePdfChart(services, songId, updatedBy, fields.stagedPdf, fields.pdfChartRemoved);
    } catch (...) {
        failure = QStringLiteral("Saved, but the PDF couldn't be attached - try attaching it again.");
    }
    // The artwork isn't tried after a PDF failure. Both staged files remain in the state for the
    // next save.
    if (failure)
        co_return stopSaving(state, *failure);
    if (state.expired())
        co_return SongSaveOutcome{};
    try {
        co_await writeSongArt(services, songId, fields.stagedArtwork, fields.songArtRemoved);
    } catch (...) {
        failure = QStringLiteral("Saved, but the artwork couldn't be attached - try again.");
    }
    if (failure)
        co_return stopSaving(state, *failure);
    const std::shared_ptr<SongEditState> live = state.lock();
    if (!live)
        co_return SongSaveOutcome{};
    // The one path that ends with no message and true: row, PDF and artwork have all gone through.
    live->saving = false;
    co_return SongSaveOutcome{std::nullopt, true};
}

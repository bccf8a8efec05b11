/*
 * Brings pasted, typed, clipboard and PDF content into the song form and offers a way back through
 * the status. Text is sorted by detected format: links go to applyLinkImport, which also starts a
 * look-up for title and artist, and charts go to applyChartImport. Each import takes a snapshot of
 * the form before changing it, and the undo closure in the status restores from that snapshot. The
 * imported body and raw clipboard text are remembered in the shared state, so handleChartChanged
 * can tell a repeated paste or a fresh import from ordinary typing.
 */
#include "screen_models/editor/song_edit_import.h"

#include "chart/convert/chart_formats.h"
#include "chart/convert/format_detection.h"
#include "common/async/fire_and_forget.h"
#include "common/text.h"
#include "import/chart_draft.h"
#include "import/resolved_chart_draft.h"
#include "print/export/clipboard_export.h"
#include "screen_models/editor/fresh_import.h"

namespace {

const QString kKeptAsPdf = QStringLiteral("Kept as PDF - stays on this device");

bool isBlank(const std::optional<QString> &text)
{
    return !text || isWhiteSpaceOnly(*text);
}

QString convertedFrom(QStringView label)
{
    return QStringLiteral("Converted from ") + label.toString();
}

// The cases are ranked: a foreign format names its source even when the text came from a silent
// autofill. With no message, an import shows a status only if a converted PDF is at hand.
std::optional<QString> conversionMessage(DetectedFormat format, const ChartImportOptions &options)
{
    if (const ChartFormat &chart = chartFormat(format); chart.isForeign)
        return convertedFrom(chart.label);
    if (options.silentAutofill)
        return QStringLiteral("Imported from clipboard");
    if (options.replacesAutofill)
        return QStringLiteral("Replaced the auto-filled chart");
    return std::nullopt;
}

// The form as an import found it, for the import's undo to put back what the import replaced.
struct ImportSnapshot {
    SongDetails form;
    ImportedBody importedBody;
};

// A new song takes every given value; an existing one only fills what is empty.
void fillText(QString &field, const QString &value, bool isNewSong)
{
    if (!value.isEmpty() && (isNewSong || isWhiteSpaceOnly(field)))
        field = value;
}

void fillLink(std::optional<QString> &field, const std::optional<QString> &value, bool isNewSong)
{
    if (value && (isNewSong || !field))
        field = value;
}

// The undos run from the status they remove, so they work on copies of what they restore.

// A chart import may have replaced everything but the tags.
void undoChartImport(SongEditState &s, ImportSnapshot before, std::function<void()> changed)
{
    s.form.title = before.form.title;
    s.form.artist = before.form.artist;
    s.restoreChartBody(before.form.chordproBody, before.importedBody);
    s.form.songKey = before.form.songKey;
    s.form.tempo = before.form.tempo;
    s.form.spotifyUrl = before.form.spotifyUrl;
    s.form.youtubeUrl = before.form.youtubeUrl;
    s.form.audioUrl = before.form.audioUrl;
    // The flag follows the restored text, since handleChartChanged uses it to decide whether the
    // next edit is examined for import.
    s.chartWasEmpty = isWhiteSpaceOnly(before.form.chordproBody);
    s.status.reset();
    changed();
}

// The text is taken by value because applyImport replaces the status, and with it the closure that
// held the original. Silent autofill is off, so the new status does not speak of the clipboard,
// while the origin carries over.
void reimport(SongEditImport &import, QString text, DetectedFormat format, bool origin)
{
    import.applyImport(text, ApplyImportOptions{format, false, origin});
}

// A link import fills the two links, then its look-up the title and artist; the chart only when it cleared it.
void undoLinkImport(SongEditState &s, ImportSnapshot before, bool clearedBody, std::function<void()> changed)
{
    s.form.spotifyUrl = before.form.spotifyUrl;
    s.form.youtubeUrl = before.form.youtubeUrl;
    s.form.title = before.form.title;
    s.form.artist = before.form.artist;
    if (clearedBody) {
        s.restoreChartBody(before.form.chordproBody, before.importedBody);
        s.chartWasEmpty = isWhiteSpaceOnly(before.form.chordproBody);
    }
    s.status.reset();
    changed();
}

// What keepAsPdf replaces, including the status shown before it, so that undo also brings back the
// actions that status offered.
struct KeepAsPdfSnapshot {
    QString title;
    QString chart;
    ImportedBody importedBody;
    std::optional<StatusAction> status;
    bool pdfChartRemoved;
};

void undoKeepAsPdf(SongEditState &s, KeepAsPdfSnapshot before, std::function<void()> changed)
{
    s.stagedPdf.reset();
    s.pdfChartRemoved = before.pdfChartRemoved;
    s.form.title = before.title;
    s.restoreChartBody(before.chart, before.importedBody);
    s.chartWasEmpty = isWhiteSpaceOnly(before.chart);
    s.status = std::move(before.status);
    changed();
}

void undoKeptUnreadablePdf(SongEditState &s, SongFormSnapshot snapshot, QString titleAfterImport, std::function<void()> changed)
{
    s.stagedPdf.reset();
    s.convertedPdf.reset();
    s.restoreFormIfChanged(snapshot);
    // Restoring the snapshot may bring back an older title, so the title the import ended with is
    // set after it. A title taken from the file name therefore outlives the undo.
    s.form.title = titleAfterImport;
    s.status.reset();
    changed();
}

} // namespace

QString titleFromFileName(const QString &fileName)
{
    // Only the last dot counts, and a leading one does not: "Song.v2.pdf" gives "Song.v2", while
    // ".pdf" stays whole.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return trimText(dot > 0 ? QStringView(fileName).left(dot) : QStringView(fileName));
}

SongEditImport::SongEditImport(std::shared_ptr<SongEditState> state, Services services)
    : m_state(std::move(state)), m_services(std::move(services))
{
}

void SongEditImport::applyImport(const QString &text, const ApplyImportOptions &options)
{
    const DetectedFormat format = options.forced ? *options.forced : detectFormat(text);
    if (format == DetectedFormat::empty)
        return;
    // Here the text stands for the chart itself, so a link clears the chart body instead of
    // staying in it as text.
    if (chartFormat(format).isLink) {
        applyLinkImport(format, text, true);
        return;
    }
    ChartImportOptions chart;
    chart.silentAutofill = options.silentAutofill;
    chart.autofillOrigin = options.autofillOrigin;
    applyChartImport(format, text, chart);
}

void SongEditImport::applyChartImport(DetectedFormat format, const QString &text, const ChartImportOptions &options)
{
    SongEditState &s = *m_state;
    const SongDetails draft = buildChartDraft(format, text).details();
    const ImportSnapshot before{s.form, s.importedBody};
    // An explicit origin wins, which lets a change of format keep the origin of the first import;
    // otherwise a silent autofill counts as one.
    const bool origin = options.autofillOrigin.value_or(options.silentAutofill);
    const std::optional<QString> message = conversionMessage(format, options);

    std::optional<StatusAction> status;
    // A converted PDF needs a status even without a message, because the status carries the choice
    // to keep the PDF instead.
    if (message || s.convertedPdf) {
        StatusAction action;
        action.message = message.value_or(convertedFrom(kPdfChartLabel));
        // The closure is stored inside the state, so it holds a plain pointer; a shared one would
        // form a cycle and keep the state alive. The two actions below hold this object, which
        // must exist whenever they run.
        action.undo = [state = m_state.get(), before, changed = m_services.changed] { undoChartImport(*state, before, changed); };
        action.changeFormat = [this, text, origin](DetectedFormat chosen) { reimport(*this, text, chosen, origin); };
        if (s.convertedPdf)
            action.keepAsPdf = [this] { keepAsPdf(); };
        status = std::move(action);
    }

    const bool isNew = s.isNewSong();
    fillText(s.form.title, draft.title, isNew);
    fillText(s.form.artist, draft.artist, isNew);
    // Unlike title, artist and links, the chart is replaced for an existing song too, and so are
    // key and tempo when the draft has them.
    s.form.chordproBody = draft.chordproBody;
    if (draft.songKey)
        s.form.songKey = draft.songKey;
    if (draft.tempo)
        s.form.tempo = draft.tempo;
    fillLink(s.form.spotifyUrl, draft.spotifyUrl, isNew);
    fillLink(s.form.youtubeUrl, draft.youtubeUrl, isNew);
    fillLink(s.form.audioUrl, draft.audioUrl, isNew);
    s.chartWasEmpty = isWhiteSpaceOnly(draft.chordproBody);
    // Without raw text in the options, the raw text already in the state is carried over;
    // handleChartChanged and autofillFromClipboard store it there before they import.
    s.importedBody = ImportedBody{draft.chordproBody, options.clipboardRaw ? options.clipboardRaw : s.importedBody.clipboardRaw, origin};
    s.status = std::move(status);
    if (!isWhiteSpaceOnly(s.form.title))
        s.titleError.reset();
    m_services.changed();
}

void SongEditImport::applyLinkImport(DetectedFormat format, const QString &text, bool clearBody)
{
    SongEditState &s = *m_state;
    const SongDetails draft = buildChartDraft(format, text).details();
    const ImportSnapshot before{s.form, s.importedBody};

    // A link import overwrites the link for new and existing songs alike; callers that must not
    // replace one check beforehand, as autofillFromClipboard does.
    if (draft.spotifyUrl)
        s.form.spotifyUrl = draft.spotifyUrl;
    if (draft.youtubeUrl)
        s.form.youtubeUrl = draft.youtubeUrl;
    if (clearBody) {
        s.setChartBody(QString());
        s.chartWasEmpty = true;
    }
    StatusAction action;
    action.message = format == DetectedFormat::youtubePlaylist ? QStringLiteral("Playlist link added - no title or artwork")
                     : format == DetectedFormat::spotifyLink   ? QStringLiteral("Spotify track added to chart")
                                                               : QStringLiteral("YouTube video added to chart");
    action.undo = [state = m_state.get(), before, clearBody, changed = m_services.changed] {
        undoLinkImport(*state, before, clearBody, changed);
    };
    s.status = std::move(action);
    if (format != DetectedFormat::youtubePlaylist) {
        // Set before the look-up starts, because resolveLink clears it and could otherwise finish
        // first, leaving the flag on.
        s.resolvingLink = true;
        fireAndForget(resolveLink(m_state, m_services, format, text), QStringLiteral("song editor link lookup"));
    }
    m_services.changed();
}

Task<> SongEditImport::resolveLink(std::weak_ptr<SongEditState> weak, Services services, DetectedFormat format, QString text)
{
    Task<SongDraft> resolving = resolveChartDraft(format, std::move(text), services.spotify, services.youtube);
    const SongDraft draft = co_await resolving;
    const std::shared_ptr<SongEditState> state = weak.lock();
    // The editor may have closed during the look-up; the weak pointer lets the state go, and the
    // answer is then dropped.
    if (!state)
        co_return;
    state->resolvingLink = false;
    // Title and artist are filled only if still blank now, so whatever was typed during the
    // look-up stays.
    if (!draft.details().title.isEmpty() && isWhiteSpaceOnly(state->form.title))
        state->form.title = draft.details().title;
    if (!draft.details().artist.isEmpty() && isWhiteSpaceOnly(state->form.artist))
        state->form.artist = draft.details().artist;
    if (draft.suggestYoutubeSearch())
        state->showYoutubeSearchHint = true;
    services.changed();
}

void SongEditImport::handleChartChanged(const QString &edited, int caret)
{
    SongEditState &s = *m_state;
    const ImportedBody record = s.importedBody;
    const QString previous = s.form.chordproBody;
    // The edit enters the form before any import below takes its snapshot, so undoing a conversion
    // gives back the text as typed or pasted. The previous chart is saved first because the
    // examination compares against it.
    s.form.chordproBody = edited;
    // Pasting the same clipboard text again over its own import puts the imported body back and
    // leaves the status, with its undo, in place.
    if (record.body && record.clipboardRaw && isRepeatedPaste(edited, *record.body, *record.clipboardRaw)) {
        s.form.chordproBody = *record.body;
        m_services.changed();
        return;
    }
    s.convertedPdf.reset();
    // Read before the next line overwrites it: the checks below ask about the chart before this
    // edit.
    const bool wasEmpty = s.chartWasEmpty;
    s.chartWasEmpty = isWhiteSpaceOnly(edited);
    const bool isNew = s.isNewSong();
    if (isNew && !wasEmpty && record.wasAutofill) {
        if (const std::optional<QString> fresh = freshImportFromEdit(record.body, edited, caret)) {
            // The auto-filled body goes back first so that the import's snapshot, and thus its
            // undo, holds that chart and not the mixed text of the edit.
            s.form.chordproBody = *record.body;
            ChartImportOptions options;
            options.replacesAutofill = true;
            options.clipboardRaw = *fresh;
            // The replacement was the user's own paste, so it must not count as autofill, or a
            // later edit could replace it the same way.
            options.autofillOrigin = false;
            applyChartImport(detectFormat(*fresh), *fresh, options);
            return;
        }
    }
    s.status.reset();
    s.clearImportedBody();
    const auto examine = [&]() -> std::optional<DetectedFormat> {
        // Typing into a new song's chart that already held text is never examined.
        if (isNew && !wasEmpty)
            return std::nullopt;
        const DetectedFormat format = detectFormat(edited);
        // One line read as plain text, such as the first word typed into an empty chart, is left
        // alone; plain text with a line break goes on to the next check.
        if (format == DetectedFormat::empty || (format == DetectedFormat::plainText && !edited.contains(u'\n')))
            return std::nullopt;
        // An existing song converts only an edit that turns its chart into a foreign one; ChordPro,
        // plain text and links stay as typed, and so does typing in a chart that already read as foreign.
        if (!isNew && (!chartFormat(format).isForeign || chartFormat(detectFormat(previous)).isForeign))
            return std::nullopt;
        return format;
    };
    const std::optional<DetectedFormat> format = examine();
    if (!format) {
        m_services.changed();
        return;
    }
    // Stored after the record was cleared and before the import, which carries it into the new
    // record for spotting a repeated paste.
    s.importedBody.clipboardRaw = edited;
    applyImport(edited, ApplyImportOptions{format});
}

void SongEditImport::autofillFromClipboard(const std::optional<QString> &clipboard, bool chartHasFocus)
{
    SongEditState &s = *m_state;
    if (s.importingFile || !clipboard)
        return;
    const QString trimmed = trimText(*clipboard);
    // Text already filled in, on the clipboard at an import, or exported by this app is skipped,
    // so repeated clipboard checks do not bring it back.
    if (trimmed.isEmpty() || trimmed == s.lastAutofillText || trimmed == s.clipboardAtImport || isOwnClipboardExport(trimmed))
        return;
    const DetectedFormat format = detectFormat(trimmed);
    // A link may fill its own blank field even for an existing song or while the chart has focus,
    // since the chart is not touched. The stricter conditions for a chart come after this case.
    const bool fillsLink =
        chartFormat(format).isLink && isBlank(format == DetectedFormat::spotifyLink ? s.form.spotifyUrl : s.form.youtubeUrl);
    if (fillsLink) {
        s.lastAutofillText = trimmed;
        s.importedBody.clipboardRaw = *clipboard;
        applyLinkImport(format, trimmed, false);
        return;
    }
    if (!s.isNewSong() || !isWhiteSpaceOnly(s.form.chordproBody) || chartHasFocus || !isConfidentlyDetected(format))
        return;
    s.lastAutofillText = trimmed;
    s.importedBody.clipboardRaw = *clipboard;
    // The new chart does not come from the PDF; if this stayed set, the import's status would
    // offer to keep that PDF.
    s.convertedPdf.reset();
    applyImport(trimmed, ApplyImportOptions{std::nullopt, true});
}

void SongEditImport::keepAsPdf()
{
    SongEditState &s = *m_state;
    if (!s.convertedPdf)
        return;
    // Taken before the chart, title and status change below, as the undo restores all of them.
    const KeepAsPdfSnapshot before{s.form.title, s.form.chordproBody, s.importedBody, s.status, s.pdfChartRemoved};
    // The converted file stays set as well, so the restored status can offer the same choice again
    // after an undo.
    s.stagedPdf = s.convertedPdf;
    s.pdfChartRemoved = false;
    s.form.chordproBody.clear();
    s.importedBody = ImportedBody{};
    s.chartWasEmpty = true;
    if (isWhiteSpaceOnly(s.form.title))
        s.form.title = titleFromFileName(s.convertedPdf->name);
    StatusAction action;
    action.message = kKeptAsPdf;
    action.detail = QStringLiteral("The PDF is this song's chart. PDF charts stay on this device and don't sync to your band.");
    action.undo = [state = m_state.get(), before, changed = m_services.changed] { undoKeepAsPdf(*state, before, changed); };
    s.status = std::move(action);
    m_services.changed();
}

void SongEditImport::keepUnreadablePdf(const StagedFile &pdf, const SongFormSnapshot &snapshot)
{
    SongEditState &s = *m_state;
    // The form is restored before the title check, so the file name is used only when the restored
    // title is blank.
    s.restoreFormIfChanged(snapshot);
    s.convertedPdf = pdf;
    s.stagedPdf = pdf;
    s.pdfChartRemoved = false;
    if (isWhiteSpaceOnly(s.form.title))
        s.form.title = titleFromFileName(pdf.name);
    // Captured after the file name had its chance, which is the title the undo leaves in the form.
    const QString titleAfterImport = s.form.title;
    StatusAction action;
    action.message = kKeptAsPdf;
    action.detail = QStringLiteral(
        "No text layer to convert, so the PDF itself is the chart. PDF charts stay on this device and don't sync to your band.");
    action.undo = [state = m_state.get(), snapshot, titleAfterImport, changed = m_services.changed] {
        undoKeptUnreadablePdf(*state, snapshot, titleAfterImport, changed);
    };
    s.status = std::move(action);
    if (!isWhiteSpaceOnly(s.form.title))
        s.titleError.reset();
    m_services.changed();
}

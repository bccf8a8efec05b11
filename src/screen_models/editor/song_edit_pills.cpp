/*
 * Builds the label, tooltip, key caps and flags of each pill in the editor's metadata row, and the
 * top bar's title, from the state and the values derived from its chart. The functions only read
 * their arguments and return fresh values, so they can run after every change and the result be
 * compared with the row before. An unusual key or tempo brings a warning and blocks nothing. The
 * two attachment pills stay absent until their data has been read.
 */
#include "screen_models/editor/song_edit_pills.h"

#include "chart/chords/chord.h"
#include "common/text.h"

namespace {

EditorPill keyPill(const SongEditDerived &derived, const QString &keys)
{
    EditorPill pill{QStringLiteral("Key"), QStringLiteral("Edit key"), keys};
    if (derived.keyText && !derived.keyText->isEmpty()) {
        pill.label = QStringLiteral("Key ") + *derived.keyText;
        // Text that doesn't parse as a chord comes back as raw text; it stays in the label and
        // only gains the warning.
        if (Chord::parse(*derived.keyText).isRawText())
            pill.warning = QStringLiteral("Doesn't look like a standard key, but you can save it anyway");
    }
    return pill;
}

EditorPill tempoPill(const SongEditDerived &derived, const QString &keys)
{
    EditorPill pill{QStringLiteral("Tempo"), QStringLiteral("Edit tempo"), keys};
    // A parsed number wins over the text: 120 shows as "120 bpm". Text without a number is shown
    // as it stands, with a warning.
    if (derived.tempoValue) {
        pill.label = QString::number(*derived.tempoValue) + QStringLiteral(" bpm");
    } else if (derived.tempoText && !derived.tempoText->isEmpty()) {
        pill.label = *derived.tempoText;
        pill.warning = QStringLiteral("Doesn't look like a valid tempo, but you can save it anyway");
    }
    return pill;
}

EditorPill tagsPill(const QString &tagsText, const QString &keys)
{
    // Counted with the parser that fills the form's tags, so the number agrees with what a save
    // writes.
    const qsizetype count = parseEditorTags(tagsText).size();
    EditorPill pill;
    pill.label = count == 0 ? QStringLiteral("Tags")
                 : count == 1 ? QStringLiteral("1 tag")
                              : QString::number(count) + QStringLiteral(" tags");
    // Tooltip and emphasis follow the typed text, not the count, so text that yields no tags can
    // still be read under the plain "Tags" label.
    const bool hasText = !isWhiteSpaceOnly(tagsText);
    pill.tooltip = hasText ? tagsText : QStringLiteral("Edit tags");
    pill.keys = hasText ? QString() : keys;
    pill.emphasised = hasText;
    return pill;
}

// A link pill: the link as its tooltip once set, with a clear control.
EditorPill linkPill(const QString &label, const std::optional<QString> &link, const QString &editTooltip,
                    const QString &keys)
{
    // A link that is present but empty counts as unset, which keeps the clear control away from
    // it.
    const bool set = link && !link->isEmpty();
    EditorPill pill{label, set ? *link : editTooltip, set ? QString() : keys};
    pill.emphasised = set;
    pill.clearable = set;
    return pill;
}

std::optional<EditorPill> localAudioPill(const SongEditState &state, const QString &keys)
{
    // Until the stored attachment has been read, "Attach audio" could be wrong, so there is no
    // pill yet.
    if (state.isNewSong() || !state.localAudioLoaded)
        return std::nullopt;
    const bool attached = state.localAudio.has_value();
    EditorPill pill{attached ? state.localAudio->fileName() : QStringLiteral("Attach audio"),
                    attached ? QStringLiteral("Replace audio file") : QStringLiteral("Attach audio file"), keys};
    pill.emphasised = attached;
    pill.clearable = attached;
    return pill;
}

std::optional<EditorPill> pdfChartPill(const SongEditState &state)
{
    if (!state.pdfChartLoaded)
        return std::nullopt;
    // A staged PDF hides the stored one, and a stored one marked as removed no longer counts; with
    // neither, the pill offers to add one.
    std::optional<QString> name;
    if (state.stagedPdf)
        name = state.stagedPdf->name;
    else if (!state.pdfChartRemoved && state.pdfChart)
        name = state.pdfChart->fileName();
    EditorPill pill{name.value_or(QStringLiteral("PDF chart")),
                    name ? QStringLiteral("Replace the PDF chart") : QStringLiteral("Use a PDF as this chart")};
    pill.emphasised = name.has_value();
    pill.clearable = name.has_value();
    return pill;
}

} // namespace

EditorPills editorPills(const SongEditState &state, const SongEditDerived &derived, const EditorPillKeys &keys)
{
    // The order must match the fields of EditorPills: the first six share one type, so a swap
    // would still compile.
    return {keyPill(derived, keys.key),
            tempoPill(derived, keys.tempo),
            tagsPill(state.tagsText(), keys.tags),
            linkPill(QStringLiteral("YouTube"), state.form.youtubeUrl, QStringLiteral("Edit YouTube link"), keys.youtube),
            linkPill(QStringLiteral("Spotify"), state.form.spotifyUrl, QStringLiteral("Edit Spotify link"), keys.spotify),
            linkPill(QStringLiteral("Audio URL"), state.form.audioUrl, QStringLiteral("Edit audio URL"), keys.audioUrl),
            localAudioPill(state, keys.attachAudio),
            pdfChartPill(state)};
}

QString songEditTitle(const SongEditState &state)
{
    // Normalised before the test, so a title that comes out empty falls back to the default.
    const QString title = normalizeSingleLineText(state.form.title);
    if (!title.isEmpty())
        return title;
    return state.isNewSong() ? QStringLiteral("New Song") : QStringLiteral("Edit Song");
}

#pragma once

#include "chart/convert/detected_format.h"
#include "data/repository/local_audio_repository.h"
#include "data/repository/song_file_ref.h"
#include "records/song.h"
#include "records/song_details.h"
#include "screen_models/editor/song_edit_derived.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// A file the user chose, held until a save writes it.
struct StagedFile {
    QByteArray bytes;
    QString name;
};

// The chart text the latest import produced, the raw text it came from, and whether the
// clipboard autofill brought it; lets a paste of the same text, or over an autofill, be told.
struct ImportedBody {
    std::optional<QString> body;
    std::optional<QString> clipboardRaw;
    bool wasAutofill = false;

    bool operator==(const ImportedBody &) const = default;
};

// The content of the import feedback chip: its message, the detail shown as its tooltip, and
// what its buttons do.
struct StatusAction {
    QString message;
    std::optional<QString> detail;
    std::function<void()> undo;
    // Redoes the import as another format; none hides the format menu.
    std::function<void(DetectedFormat format)> changeFormat;
    // Keeps the converted PDF as the chart instead; none hides the PDF button.
    std::function<void()> keepAsPdf;
};

// The form before a file import, whose title, artist, chart, key and tempo are put back when the
// import is abandoned.
struct SongFormSnapshot {
    SongDetails form;
    ImportedBody importedBody;
    bool chartWasEmpty = false;
};

// The song editor's whole state, one per open page: the song's details as the form holds them,
// the attachments (read, staged or to be removed), the import bookkeeping and the save flags.
// Plain values; the page mirrors its fields into it.
struct SongEditState {
    // A new song when none.
    explicit SongEditState(std::optional<Song> song);

    const std::optional<Song> song;
    bool isNewSong() const { return !song.has_value(); }

    // The details as they stand: title, artist and chart as typed, the key and tempo that apply
    // while the chart has no directive, the links, and the tags parsed from their text (set them
    // through setTagsText).
    SongDetails form;
    // The details the page opened with, which the dirty test compares the form with.
    const SongDetails initialForm;

    // The tags as typed, compared exactly; setting them sets the form's tags too.
    const QString &tagsText() const { return m_tagsText; }
    void setTagsText(QString text);

    // Whether the chart was blank before the latest change.
    bool chartWasEmpty = false;
    bool previewing = false;
    std::optional<QString> titleError;

    std::optional<LocalAudioRef> localAudio;
    bool localAudioLoaded = false;
    std::optional<PdfChartRef> pdfChart;
    bool pdfChartLoaded = false;
    std::optional<StagedFile> stagedPdf;
    bool pdfChartRemoved = false;
    std::optional<SongArtRef> songArt;
    bool songArtLoaded = false;
    std::optional<StagedFile> stagedArtwork;
    bool songArtRemoved = false;

    // The song an earlier save of this page created.
    std::optional<Song> savedSong;
    bool resolvingLink = false;
    bool saving = false;

    std::optional<StatusAction> status;
    ImportedBody importedBody;
    std::optional<StagedFile> convertedPdf;
    std::optional<QString> lastAutofillText;
    std::optional<QString> clipboardAtImport;
    bool importingFile = false;
    int artStageGeneration = 0;
    bool showYoutubeSearchHint = false;

    // Key, tempo and time as the pills show them.
    SongEditDerived derived() const;

    // Unsaved changes: the form differs from how it opened in a text (the tags' text included) or
    // a link, or a PDF chart or artwork is staged or to be removed. Key and tempo are not compared
    // (their dialogs change the chart), nor is the local audio file (written at once).
    bool isDirty() const;

    SongFormSnapshot formSnapshot() const;
    // Puts the snapshot's title, artist, chart, key and tempo back, with its imported-body record,
    // unless they all still match it; whether anything was put back.
    bool restoreFormIfChanged(const SongFormSnapshot &snapshot);

    // The chart replaced whole (key and tempo dialogs, the link harvest, a link import): the
    // imported body no longer describes it, though its raw text is kept.
    void setChartBody(const QString &chart);
    // The chart and an imported-body record put back together.
    void restoreChartBody(const QString &chart, const ImportedBody &record);
    void clearImportedBody();

private:
    QString m_tagsText;
};

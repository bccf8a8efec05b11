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

// The four texts the user edits, as the page opened with them; the dirty test compares exactly.
struct SongEditTexts {
    QString title;
    QString artist;
    QString tags;
    QString chart;

    bool operator==(const SongEditTexts &) const = default;
};

// The song editor's whole state, one per open page: the texts, the key and tempo that apply
// while the chart has no directive, the links, the attachments (read, staged or to be removed),
// the import bookkeeping and the save flags. Plain values; the page mirrors its fields into it.
struct SongEditState {
    // A new song when none.
    explicit SongEditState(std::optional<Song> song);

    const std::optional<Song> song;
    bool isNewSong() const { return !song.has_value(); }

    SongEditTexts texts;
    const SongEditTexts initialTexts;

    std::optional<QString> songKey;
    std::optional<qint64> tempo;

    std::optional<QString> spotifyUrl;
    std::optional<QString> audioUrl;
    std::optional<QString> youtubeUrl;
    const std::optional<QString> initialSpotifyUrl;
    const std::optional<QString> initialAudioUrl;
    const std::optional<QString> initialYoutubeUrl;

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

    // The form's details as they stand: the texts as typed, the tags parsed from their text.
    SongDetails formDetails() const;

    // Key, tempo and time as the pills show them.
    SongEditDerived derived() const;

    // Unsaved changes: a text differs from how it opened, a link differs, or a PDF chart or
    // artwork is staged or to be removed. Key, tempo and the local audio file are not compared.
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
};

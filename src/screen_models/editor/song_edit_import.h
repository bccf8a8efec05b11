#pragma once

#include "chart/convert/detected_format.h"
#include "screen_models/editor/song_edit_state.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class SpotifyMetadataService;
class YoutubeMetadataService;

// How an import was asked for.
struct ApplyImportOptions {
    // The format to import as; none: detected from the text.
    std::optional<DetectedFormat> forced;
    // The clipboard autofill brought the text.
    bool silentAutofill = false;
    // Whether the imported body counts as auto-filled; none: as silentAutofill.
    std::optional<bool> autofillOrigin;
};

struct ChartImportOptions {
    std::optional<bool> autofillOrigin;
    // The raw text the chart came from; none keeps the recorded one.
    std::optional<QString> clipboardRaw;
    bool replacesAutofill = false;
    bool silentAutofill = false;
};

// How pasted, typed, auto-filled and file-read text reaches the song editor's form: detected,
// converted or taken as a link, each import with a status chip whose undo puts back what the
// import replaced. Works on the page's state and tells the page through `changed`; the link
// look-ups answer into the state only while it still exists.
class SongEditImport {
public:
    struct Services {
        SpotifyMetadataService &spotify;
        YoutubeMetadataService &youtube;
        // The state changed; the page shows it (an imported chart with the caret at its end).
        std::function<void()> changed;
    };

    SongEditImport(std::shared_ptr<SongEditState> state, Services services);

    const std::shared_ptr<SongEditState> &state() const { return m_state; }

    void applyImport(const QString &text, const ApplyImportOptions &options = {});
    void applyChartImport(DetectedFormat format, const QString &text, const ChartImportOptions &options = {});
    void applyLinkImport(DetectedFormat format, const QString &text, bool clearBody = true);

    // A user edit of the chart, with the caret's offset after it: a repeated paste is taken back,
    // a chart pasted over an auto-filled one replaces it, a paste into a new song's blank chart
    // and an edit that turns an existing song's chart into a foreign one are imported; any other
    // edit only drops the chip.
    void handleChartChanged(const QString &edited, int caret);

    // The clipboard's text (none when empty or unreadable) at the page's first frame or a return
    // to the foreground: a link fills an empty link field; a confidently detected chart fills a
    // new song's blank chart unless the chart field has the focus. A text is applied once.
    void autofillFromClipboard(const std::optional<QString> &clipboard, bool chartHasFocus);

    // Takes the PDF whose text became the chart as the chart itself, with an undo.
    void keepAsPdf();

    // A PDF with no usable text kept as the chart: the form put back from the snapshot, the PDF
    // staged, a blank title named after the file, and its chip, whose undo removes the PDF.
    void keepUnreadablePdf(const StagedFile &pdf, const SongFormSnapshot &snapshot);

private:
    static Task<> resolveLink(std::weak_ptr<SongEditState> weak, Services services, DetectedFormat format, QString text);

    std::shared_ptr<SongEditState> m_state;
    Services m_services;
};

// The title a file's name gives: the name up to its last "." (unless that dot is its first
// character), trimmed.
QString titleFromFileName(const QString &fileName);

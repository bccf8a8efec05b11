/*
 * Assembles what the song editor needs from two sources: the running session's context and the
 * media services passed in by the page that opens it. The key and tempo dialogs are offered to the
 * editor as opener functions, both made from one host description.
 */
#include "screens/tabs/song_edit_services.h"

#include "data/files/pdf_chart_store.h"
#include "data/repository/repositories.h"
#include "settings/theme_mode_controller.h"
#include "shell/app_screens.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_message_bar.h"

KeyTempoDialogHost keyTempoDialogHostOf(const AppScreenContext &app)
{
    return {.dialogs = app.root.pages(),
            .routes = app.root.pages(),
            .keys = app.keys,
            .clock = app.clock,
            .settings = app.repositories.settings()};
}

PdfChartTextExtraction pdfChartTextExtraction(const PdfChartTextExtractor &extractor)
{
    // The closure holds the extractor by reference, so the extractor must outlive every copy of
    // the returned function. The bytes and the cancel check arrive by value and are moved on,
    // which spares a second copy of the PDF.
    return [&extractor](QByteArray bytes, std::function<bool()> isCancelled) {
        return extractor.extractPdfChartText(std::move(bytes), std::move(isCancelled));
    };
}

SongEditScreen::Services songEditServicesOf(const AppScreenContext &app, const SongPageMedia &media)
{
    AppRoot &root = app.root;
    const KeyTempoDialogHost dialogs = keyTempoDialogHostOf(app);
    // The theme is built from the value held at this moment, so it is a snapshot for this editor.
    // A null file dialog pointer or an empty extraction function in the media is passed on as it
    // is.
    return {.shortcuts = screenShortcutsOf(app),
            .dialogs = root.pages(),
            .messages = root.messages(),
            .keys = app.keys,
            .clock = app.clock,
            .repositories = app.repositories,
            .localEdit = app.localEdit,
            .identity = app.identity,
            .dataDirectory = pdfChartDataDirectoryProvider(app.dataDirectory),
            .links = app.links,
            .coachTour = app.tour,
            .theme = buildAppTheme(app.theme.value()),
            .referenceLinks = ChordProReferenceLinks::standard(),
            .seams = {.showKeyDialog = keyDialogOpener(dialogs), .showTempoDialog = tempoDialogOpener(dialogs)},
            .spotify = media.spotify,
            .youtube = media.youtube,
            .art = media.art,
            .files = media.files,
            .extractPdfChartText = media.extractPdfChartText};
}

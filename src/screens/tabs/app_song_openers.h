#pragma once

#include "screens/art/song_artwork.h"
#include "screens/library/song_openers.h"
#include "screens/tabs/song_edit_services.h"
#include "shell/app_screens.h"

#include <QUrl>
#include <memory>

class FileDialogs;
struct SongEditArguments;
class FolderBatchImport;
class PdfChartTextExtractor;
class SpotifyMetadataService;
class YoutubeMetadataService;

// The screens the Songs tab opens, as the application builds them over one running root: the
// chart page, the song editor (their saves through the local-edit merge) and the folder import dialogs.
class AppSongOpeners final : public SongOpeners {
public:
    // What the pages read links, pictures, files and PDF texts through.
    struct Media {
        SpotifyMetadataService &spotify;
        YoutubeMetadataService &youtube;
        SongArtworkServices art;
        FileDialogs &files;
        const PdfChartTextExtractor &pdfText;
    };

    // Valid while the root that `app` names lives.
    AppSongOpeners(const AppScreenContext &app, Media media);
    ~AppSongOpeners() override;
    AppSongOpeners(const AppSongOpeners &) = delete;
    AppSongOpeners &operator=(const AppSongOpeners &) = delete;

    void openChart(PageContext context, Song song, LibrarySongSequence sequence) override;
    void openNewSong(PageContext context, QString bandId, bool openFilePicker, std::function<void(QString songId)> onCreated) override;
    void importFolder(QWidget *context, QString bandId, QString bandName) override;
    // The song editor for a new song of the band that imports the file at once.
    void importFile(PageContext context, QString bandId, QUrl file);

private:
    void openEditor(PageContext context, SongEditArguments arguments);
    SongPageMedia pageMedia() const;

    AppScreenContext m_app;
    Media m_media;
    std::unique_ptr<FolderBatchImport> m_folderImport;
};

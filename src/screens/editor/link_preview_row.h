#pragma once

#include "common/async/owned_task.h"
#include "screen_models/editor/link_edit_model.h"
#include "screens/art/song_artwork.h"

#include <QWidget>
#include <memory>

class Clock;
class QLabel;
class QStackedWidget;
class ElidedLabel;
class GeneratedArt;

// The preview of a link in its dialog: "Looking up..." with a progress ring until there is a
// preview, then the 40-pixel picture (the artwork, or the generated one for "title|artist"), the
// title line ("Looking up title...", "Title unavailable" or the title) and the artist.
class LinkPreviewRow final : public QWidget {
public:
    static constexpr int kPictureSizePx = 40;
    static constexpr int kPictureCornerPx = 6;

    LinkPreviewRow(Clock &clock, SongArtworkServices art, QWidget *parent = nullptr);

    void setPreview(const std::optional<LinkPreviewData> &preview);
    QString titleText() const;
    QString artistText() const;
    // The picture shown: the loaded artwork, or none while the generated one shows.
    const std::optional<QImage> &picture() const { return m_picture; }

private:
    OwnedTask<> loadPicture(QString url, int widthPx);
    void showPicture();

    SongArtworkServices m_art;
    std::optional<LinkPreviewData> m_preview;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_pictureLabel = nullptr;
    GeneratedArt *m_generated = nullptr;
    ElidedLabel *m_title = nullptr;
    ElidedLabel *m_artist = nullptr;
    std::optional<QImage> m_picture;
    std::optional<QString> m_pictureUrl;
};

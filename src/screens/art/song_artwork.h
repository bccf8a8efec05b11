#pragma once

#include "common/async/generation.h"
#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "data/art/song_art_version.h"
#include "records/song_summary.h"

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

class ArtworkImages;
class GeneratedArtPixmaps;
class SpotifyMetadataService;

// What every artwork view draws from: the decoded pictures and the generated ones.
struct SongArtworkServices {
    ArtworkImages &images;
    GeneratedArtPixmaps &generated;
};

// A song's square picture from the best source there is: its own art file (unless told to ignore
// it), else the network artwork of its Spotify or YouTube link, else the picture generated from
// "title|artist". The old picture stays while a new one loads, the generated one stands in until
// the first arrives, and late results are dropped. A link whose metadata the service reports
// resolved later is tried again.
class SongArtwork final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        SongSummary song;
        SpotifyMetadataService *metadataService = nullptr;
        int size = 64;
        int cornerRadius = 0;
        bool ignoreLocalArt = false;
    };

    SongArtwork(SongArtworkServices services, Args args, QWidget *parent = nullptr);
    ~SongArtwork() override;

    LifeToken lifeToken() const { return m_life.token(); }

    void setSong(SongSummary song);
    void setMetadataService(SpotifyMetadataService *service);

    // The picture shown now; none while the generated one shows.
    const std::optional<QImage> &picture() const { return m_picture; }
    QString generatedName() const;

signals:
    void pictureChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    // askService: ask the metadata service for the Spotify cover beside the candidates at hand.
    OwnedTask<> choose(quint64 ticket, bool askService);
    OwnedTask<> resolveSpotifyCover(quint64 ticket, QString link);
    void watchLocalArt();
    void show(std::optional<QImage> picture);
    int decodeWidthPx() const;

    SongArtworkServices m_services;
    Args m_args;
    std::shared_ptr<SongArtVersion> m_version;
    Subscription m_versionSubscription;
    Subscription m_resolvedSubscription;
    Subscription m_huesSubscription;
    Generation m_generation;
    std::optional<QImage> m_picture;
    std::optional<QString> m_spotifyCover; // the resolved cover of the song's Spotify link
    bool m_watchedLocalArt = false;
    LifeGuard m_life;
};

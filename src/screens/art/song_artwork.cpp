/*
 * Chooses and draws a song's square picture, trying its sources one after another in a coroutine.
 * Whatever can change the choice (a new song, a new service, a new version of the local art, a
 * link resolved later) leads to a rebuild, which takes a new generation number and so makes
 * earlier runs stale. A run checks its number after each wait and stops if it is no longer
 * current. The cover lookup runs beside the main run and, when it finds a cover, starts a new run
 * that supersedes it.
 */
#include "screens/art/song_artwork.h"

#include "chart/spotify/spotify_links.h"
#include "chart/spotify/spotify_metadata_service.h"
#include "common/async/fire_and_forget.h"
#include "data/art/song_art_service.h"
#include "screen_models/art/artwork_images.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screen_models/art/song_artwork_candidates.h"
#include "shell/home/song_art_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

SongArtwork::SongArtwork(SongArtworkServices services, Args args, QWidget *parent)
    : QWidget(parent), m_services(services), m_args(std::move(args))
{
    setFixedSize(m_args.size, m_args.size);
    m_huesSubscription = m_services.generated.hues().subscribe([this](const ArtHues &) {
        if (!m_picture)
            update();
    });
    // Setting the service ends in a rebuild, so this also starts the first choice of a picture.
    setMetadataService(m_args.metadataService);
    // Painted with the other new views' pictures when the first of them is drawn.
    if (!m_picture)
        m_services.generated.expect(generatedName(), m_args.size, devicePixelRatioF());
}

SongArtwork::~SongArtwork()
{
    // The destructor body runs before the members are destroyed, so the life ends while the state
    // the coroutines use still exists.
    m_life.end();
}

QString SongArtwork::generatedName() const
{
    return m_args.song.title() + QLatin1Char('|') + m_args.song.artist();
}

void SongArtwork::setSong(SongSummary song)
{
    // The version belongs to one song id. Dropping it lets the next run subscribe for the new
    // song; an edit to the same song keeps its subscription.
    if (song.id() != m_args.song.id()) {
        m_versionSubscription.release();
        m_version.reset();
    }
    m_args.song = std::move(song);
    update();
    rebuild();
}

void SongArtwork::setMetadataService(SpotifyMetadataService *service)
{
    m_args.metadataService = service;
    m_resolvedSubscription.release();
    if (service) {
        m_resolvedSubscription = service->resolvedUrls().subscribe([this](const QSet<QString> &resolved) {
            // The link is read when the news arrives, not when subscribing, so the subscription
            // stays right after the song is replaced. Links of other songs do not cause a rebuild.
            const std::optional<QString> lookup = m_args.song.spotifyUrl() ? spotifyOEmbedLookupUrl(*m_args.song.spotifyUrl())
                                                                           : std::nullopt;
            if (lookup && resolved.contains(*lookup))
                rebuild();
        });
    }
    rebuild();
}

void SongArtwork::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The art scope is found only once the view sits in the tree.
    if (!m_version && !m_args.ignoreLocalArt && SongArtScope::of(this))
        rebuild();
}

// Device pixels, not logical ones: size 64 at a pixel ratio of 1.5 decodes 96 wide.
int SongArtwork::decodeWidthPx() const
{
    return static_cast<int>(std::lround(m_args.size * devicePixelRatioF()));
}

void SongArtwork::watchLocalArt()
{
    // Each run calls this, so an existing version returns early and no second subscription is
    // made.
    if (m_version || m_args.ignoreLocalArt)
        return;
    SongArtService *service = SongArtScope::of(this);
    if (!service)
        return;
    m_version = service->versionFor(m_args.song.id());
    m_versionSubscription = m_version->subscribe([this](const SongArtVersion::Value &) { rebuild(); });
}

void SongArtwork::rebuild()
{
    // Advancing the generation here is what makes the runs already under way drop their results.
    fireAndForget(choose(m_generation.advance(), true), QStringLiteral("song artwork"));
}

OwnedTask<> SongArtwork::choose(quint64 ticket, bool askService)
{
    // The ticket is a by-value parameter and lives in the coroutine's frame, so this reference
    // stays valid across the waits.
    auto stale = [&] { return !m_generation.isCurrent(ticket); };
    ArtworkImages &images = m_services.images;
    const int widthPx = decodeWidthPx();

    watchLocalArt();
    if (m_version && m_version->value()) {
        SongArtService *service = SongArtScope::of(this);
        const std::optional<QString> file = service ? service->store().cachedFileFor(m_args.song.id()) : std::nullopt;
        if (file) {
            // The version is part of the key, so new art under the same path does not share a key
            // with the old picture.
            const ArtworkImageKey key = ArtworkImageKey::file(*file, *m_version->value(), widthPx);
            std::optional<QImage> image = co_await images.load(key);
            if (stale())
                co_return;
            if (image) {
                show(std::move(image));
                co_return;
            }
        }
    }

    // The other candidates are tried while the service looks the cover up; its answer starts over.
    if (askService) {
        // The remembered cover may belong to an earlier link, so it is cleared before asking
        // again.
        m_spotifyCover.reset();
        if (m_args.metadataService && m_args.song.spotifyUrl())
            fireAndForget(resolveSpotifyCover(ticket, *m_args.song.spotifyUrl()), QStringLiteral("song artwork"));
        // The lookup may finish without suspending and start a newer run, which makes this one
        // stale although it has not waited itself.
        if (stale())
            co_return;
    }
    const QStringList urls = songArtworkCandidates(m_spotifyCover, m_args.song.youtubeUrl(), devicePixelRatioF(), m_args.size);
    for (const QString &url : urls) {
        const ArtworkImageKey key = ArtworkImageKey::network(url, widthPx);
        std::optional<QImage> image = co_await images.load(key);
        if (stale())
            co_return;
        if (image) {
            show(std::move(image));
            co_return;
        }
    }
    // Every candidate failed or there was none, so a picture left from before gives way to the
    // generated one.
    show(std::nullopt);
}

OwnedTask<> SongArtwork::resolveSpotifyCover(quint64 ticket, QString link)
{
    const std::optional<SpotifyOEmbedMetadata> metadata = co_await m_args.metadataService->resolve(link);
    // An answer for a superseded run is dropped, so a cover cannot land on a song set in the
    // meantime.
    if (!m_generation.isCurrent(ticket) || !metadata || !metadata->thumbnailUrl())
        co_return;
    m_spotifyCover = metadata->thumbnailUrl();
    // Not asking the service again keeps the cover just stored and stops each answer from causing
    // another lookup.
    fireAndForget(choose(m_generation.advance(), false), QStringLiteral("song artwork"));
}

void SongArtwork::show(std::optional<QImage> picture)
{
    m_picture = std::move(picture);
    update();
    emit pictureChanged();
}

void SongArtwork::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF square(0, 0, m_args.size, m_args.size);
    if (m_args.cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(square, m_args.cornerRadius, m_args.cornerRadius);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clip);
    }
    if (!m_picture) {
        painter.drawPixmap(square.toAlignedRect(), m_services.generated.pixmapFor(generatedName(), m_args.size, devicePixelRatioF()));
        return;
    }
    // Covers the square, centred; decoded at the drawn size, so drawn without smoothing.
    const QSizeF source = m_picture->size();
    // A 480 x 360 picture gives a side of 360 and a cut starting at x = 60, y = 0, so 60 pixels go
    // on each side.
    const double side = std::min(source.width(), source.height());
    const QRectF cut((source.width() - side) / 2, (source.height() - side) / 2, side, side);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(square, *m_picture, cut);
}

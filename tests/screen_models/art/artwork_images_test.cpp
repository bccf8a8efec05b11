#include "screen_models/art/artwork_downloads.h"
#include "screen_models/art/artwork_images.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "data/art/folder_art_disk_cache.h"
#include "fakes/fake_http_server.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/started_task.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray jpegOf(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return bytes;
}

struct ArtworkLoad {
    bool done = false;
    std::optional<QImage> image;
};

Task<> loadArtworkInto(ArtworkImages &images, ArtworkImageKey key, ArtworkLoad *load)
{
    load->image = co_await images.load(key);
    load->done = true;
}

class ArtworkImagesTest : public ::testing::Test {
protected:
    ArtworkImagesTest() { disk.initArtDiskCache(data.path()); }

    std::optional<QImage> loadNow(const QString &path, int widthPx = 190)
    {
        ArtworkLoad load;
        fireAndForget(loadArtworkInto(images, ArtworkImageKey::network(urlOf(path), widthPx), &load));
        EXPECT_TRUE(processEventsUntil([&load] { return load.done; }));
        return load.image;
    }
    QString urlOf(const QString &path) const { return server.url(path).toString(); }

    FakeHttpServer server;
    VirtualClock clock;
    QTemporaryDir data;
    FolderArtDiskCache disk{clock};
    ArtworkDownloads downloads{clock, Env::dev};
    ArtworkImages images{disk, downloads};
};

} // namespace

TEST(ArtworkDownloads, OnlyHttpsOrLoopbackHttpInDevelopmentBuilds)
{
    struct Case {
        const char *url;
        Env env;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://i.ytimg.com/vi/x/mqdefault.jpg", Env::prod, true},
        {"http://127.0.0.1:8080/a.jpg", Env::dev, true},
        {"http://127.0.0.1:8080/a.jpg", Env::prod, false},
        {"http://i.ytimg.com/vi/x/mqdefault.jpg", Env::dev, false},
        {"http://localhost/a.jpg", Env::dev, false},
        {"http://192.168.1.2/a.jpg", Env::dev, false},
        {"https://user:secret@example.com/a.jpg", Env::prod, false},
        {"file:///etc/passwd", Env::dev, false},
        {"ftp://example.com/a.jpg", Env::dev, false},
        {"https:///a.jpg", Env::prod, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isAllowedArtworkUrl(QUrl(QString::fromLatin1(c.url)), c.env), c.allowed) << c.url;
}

TEST(ArtworkDownloads, ADownloadWhoseServiceGoesBeforeTheAnswerEndsAsDropped)
{
    FakeHttpServer server;
    server.hold = true;
    VirtualClock clock;
    auto downloads = std::make_unique<ArtworkDownloads>(clock, Env::dev);
    StartedTask<QByteArray> fetching(downloads->fetch(server.url(QStringLiteral("/held.jpg")).toString()));
    ASSERT_TRUE(processEventsUntil([&server] { return server.requestedPaths.size() == 1; }));
    // Its client deletes the unanswered request with itself, as at the application's exit.
    downloads.reset();
    ASSERT_TRUE(fetching.finish()) << "the download still waits for an answer that cannot come";
    const std::optional<StateError> failure = fetching.failure<StateError>();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->message().startsWith(QStringLiteral("Artwork download dropped"))) << failure->message().toStdString();
}

TEST_F(ArtworkImagesTest, DecodesAtTheAskedWidthAndServesLaterAsksFromMemoryThenDisk)
{
    server.answers.insert(QStringLiteral("/cover.jpg"), {200, jpegOf(QSize(640, 320), Qt::red)});
    const std::optional<QImage> image = loadNow(QStringLiteral("/cover.jpg"), 190);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(190, 95));
    EXPECT_TRUE(images.ready(ArtworkImageKey::network(urlOf(QStringLiteral("/cover.jpg")), 190)));
    EXPECT_FALSE(images.ready(ArtworkImageKey::network(urlOf(QStringLiteral("/cover.jpg")), 64)));
    EXPECT_TRUE(awaitTask(disk.cachedFile(urlOf(QStringLiteral("/cover.jpg")))));

    // Another width decodes the file on disk without asking the server again.
    EXPECT_EQ(loadNow(QStringLiteral("/cover.jpg"), 64)->size(), QSize(64, 32));
    EXPECT_EQ(server.requestedPaths, QStringList{QStringLiteral("/cover.jpg")});
}

TEST_F(ArtworkImagesTest, ViewsAskingAtOnceShareOneDownload)
{
    server.answers.insert(QStringLiteral("/shared.jpg"), {200, jpegOf(QSize(64, 64), Qt::blue)});
    ArtworkLoad first;
    ArtworkLoad second;
    const ArtworkImageKey key = ArtworkImageKey::network(urlOf(QStringLiteral("/shared.jpg")), 64);
    fireAndForget(loadArtworkInto(images, key, &first));
    fireAndForget(loadArtworkInto(images, key, &second));
    ASSERT_TRUE(processEventsUntil([&] { return first.done && second.done; }));
    EXPECT_TRUE(first.image && second.image);
    EXPECT_EQ(server.requestedPaths.size(), 1);
}

TEST_F(ArtworkImagesTest, AFailedDownloadKeepsNothingAndTheNextAskTriesAgain)
{
    struct Case {
        const char *name;
        FakeHttpServer::Answer answer;
    };
    const QByteArray tooLarge(ArtworkDownloads::kMaxArtworkBytes + 1, 'x');
    const std::vector<Case> cases = {
        {"empty 200", {200, QByteArray()}},
        {"404", {404, jpegOf(QSize(8, 8), Qt::red)}},
        {"announced above 5 MiB", {200, tooLarge}},
        {"above 5 MiB without a length", {200, tooLarge, false}},
        {"not a picture", {200, QByteArray("<html>")}},
    };
    for (const Case &c : cases) {
        const QString path = QStringLiteral("/fail-%1.jpg").arg(server.requestedPaths.size());
        server.answers.insert(path, c.answer);
        EXPECT_EQ(loadNow(path), std::nullopt) << c.name;
        EXPECT_EQ(awaitTask(disk.cachedFile(urlOf(path))).has_value(), QByteArray(c.name) == "not a picture") << c.name;
        awaitTask(disk.remove(urlOf(path)));
        server.answers.insert(path, {200, jpegOf(QSize(32, 32), Qt::green)});
        EXPECT_TRUE(loadNow(path)) << c.name << ": asked again";
        EXPECT_EQ(server.requestedPaths.count(path), 2) << c.name;
    }
}

TEST_F(ArtworkImagesTest, NoAnswerWithinFifteenSecondsFails)
{
    server.answers.insert(QStringLiteral("/slow.jpg"), {200, jpegOf(QSize(8, 8), Qt::red), true, true});
    ArtworkLoad load;
    fireAndForget(loadArtworkInto(images, ArtworkImageKey::network(urlOf(QStringLiteral("/slow.jpg")), 64), &load));
    ASSERT_TRUE(processEventsUntil([this] { return server.requestedPaths.size() == 1; }));
    clock.advance(std::chrono::milliseconds(14'999));
    processPendingEvents();
    EXPECT_FALSE(load.done);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(processEventsUntil([&load] { return load.done; }));
    EXPECT_EQ(load.image, std::nullopt);
    server.release();
}

TEST_F(ArtworkImagesTest, ACorruptCachedFileIsRemovedAndFetchedAgain)
{
    const QString url = urlOf(QStringLiteral("/cached.jpg"));
    awaitTask(disk.put(url, QByteArray("not a jpeg")));
    server.answers.insert(QStringLiteral("/cached.jpg"), {200, jpegOf(QSize(100, 100), Qt::red)});
    ASSERT_TRUE(loadNow(QStringLiteral("/cached.jpg"), 50));
    EXPECT_EQ(server.requestedPaths, QStringList{QStringLiteral("/cached.jpg")});
    QFile stored(*awaitTask(disk.cachedFile(url)));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().startsWith("\xff\xd8")); // the downloaded JPEG replaced it
}

TEST_F(ArtworkImagesTest, AnAddressThatIsNotAllowedIsNeverRequested)
{
    ArtworkDownloads production(clock, Env::prod);
    ArtworkImages strict(disk, production);
    ArtworkLoad load;
    fireAndForget(loadArtworkInto(strict, ArtworkImageKey::network(urlOf(QStringLiteral("/plain.jpg")), 64), &load));
    ASSERT_TRUE(processEventsUntil([&load] { return load.done; }));
    EXPECT_EQ(load.image, std::nullopt);
    processPendingEvents();
    EXPECT_TRUE(server.requestedPaths.isEmpty());
}

TEST_F(ArtworkImagesTest, AFileIsKeyedByItsArtVersion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpegOf(QSize(40, 40), Qt::red));
    file.close();
    const SongArtStamp first{100, QDateTime::fromSecsSinceEpoch(1000, Qt::UTC)};
    const SongArtStamp second{120, QDateTime::fromSecsSinceEpoch(2000, Qt::UTC)};
    ASSERT_TRUE(awaitTask(images.load(ArtworkImageKey::file(path, first, 40))));
    EXPECT_TRUE(images.ready(ArtworkImageKey::file(path, first, 40)));
    EXPECT_FALSE(images.ready(ArtworkImageKey::file(path, second, 40)));
    EXPECT_EQ(awaitTask(images.load(ArtworkImageKey::file(dir.filePath(QStringLiteral("missing.jpg")), first, 40))), std::nullopt);
}

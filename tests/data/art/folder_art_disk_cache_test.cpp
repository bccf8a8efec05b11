/*
 * Runs the disk cache for art pictures in real temporary folders and checks both its answers and
 * what is left on disk. The fixture hands the cache a data directory and a virtual clock, so ages
 * come from file times set relative to that clock and no test waits. Tests call a cache operation,
 * let awaitTask run it to its end, then list or read the folder directly, since a stray temporary
 * file would not show in the cache's own answers. The last test builds its own caches, because it
 * needs ones that have no folder.
 */
#include "data/art/folder_art_disk_cache.h"
#include "fakes/virtual_clock.h"
#include "support/art_cache_folder.h"
#include "support/event_loop.h"
#include "support/file_size_limit.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Used as a file name, the slashes and dots of this address would lead out of the cache folder;
// the name made by hashing has neither.
const QString kArtUrl = QStringLiteral("https://i.ytimg.com/vi/abc/mqdefault.jpg?x=../../etc");
constexpr qint64 kHourMs = 60LL * 60 * 1000;

// A cache in the "art_cache" folder of a data directory made for the test.
struct ArtCacheFixture : ::testing::Test {
    // pathOf() and names() dereference the folder without a check, so they may be called only once
    // this initialization has given one.
    ArtCacheFixture()
    {
        cache.initArtDiskCache(data.path());
        if (!cache.folder())
            ADD_FAILURE() << "no cache folder";
    }
    QString pathOf(const QString &url) const { return *cache.folder() + QLatin1Char('/') + ArtDiskCache::fileNameFor(url); }
    // Hidden files count too, so a temporary file with a leading dot would not go unnoticed.
    // Sorting by name lets the sweep test read the first survivor from the front.
    QStringList names() const { return QDir(*cache.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The clock is declared before the cache, which is built with it and destroyed before it.
    QTemporaryDir data;
    VirtualClock clock;
    FolderArtDiskCache cache{clock};
};

void setModified(const QString &path, qint64 ms)
{
    // ReadWrite keeps the content, where WriteOnly would truncate the file, and the cache takes an
    // empty file for none. The file has to be open for its time to be set.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), QFileDevice::FileModificationTime);
}

} // namespace

TEST_F(ArtCacheFixture, StoresUnderTheSha1OfTheUrlInAPrivateFolderAndReplacesWhole)
{
    EXPECT_EQ(*cache.folder(), data.path() + QStringLiteral("/art_cache"));
    // lstat looks at the entry itself, so a link standing in for the folder could not pass with
    // the mode of its target.
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(*cache.folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The well-known SHA-1 of "abc" in lowercase hex pins the naming: with another scheme,
    // pictures already on disk would no longer be found.
    EXPECT_EQ(ArtDiskCache::fileNameFor(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(awaitTask(cache.cachedFile(kArtUrl)), std::nullopt);

    awaitTask(cache.put(kArtUrl, QByteArray("first")));
    awaitTask(cache.put(kArtUrl, QByteArray("second")));
    const std::optional<QString> file = awaitTask(cache.cachedFile(kArtUrl));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, pathOf(kArtUrl));
    QFile read(*file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("second"));
    EXPECT_EQ(names(), QStringList{ArtDiskCache::fileNameFor(kArtUrl)}); // no part files left

    awaitTask(cache.remove(kArtUrl));
    EXPECT_EQ(awaitTask(cache.cachedFile(kArtUrl)), std::nullopt);
    awaitTask(cache.remove(kArtUrl)); // nothing to remove: swallowed
}

TEST_F(ArtCacheFixture, NothingIsStoredEmptyOrAboveFiveMebibytes)
{
    // The limit itself is still allowed: 5,242,880 bytes are stored, 5,242,881 are not.
    const struct {
        const char *name;
        qsizetype bytes;
        bool stored;
    } cases[] = {{"empty", 0, false}, {"five MiB", 5 * 1024 * 1024, true}, {"a byte more", 5 * 1024 * 1024 + 1, false}};
    for (const auto &c : cases) {
        const QString url = QStringLiteral("https://i.scdn.co/image/") + QLatin1String(c.name);
        awaitTask(cache.put(url, QByteArray(c.bytes, 'x')));
        EXPECT_EQ(awaitTask(cache.cachedFile(url)).has_value(), c.stored) << c.name;
    }
    // A refused picture must not leave a temporary file behind either.
    EXPECT_EQ(names().filter(QStringLiteral(".part")), QStringList());
}

TEST_F(ArtCacheFixture, APictureTheDiskCutsShortNeverReplacesTheCachedOne)
{
    awaitTask(cache.put(kArtUrl, QByteArray("first")));
    {
        // Shorter than the 16 KiB that Qt's writers buffer, where only a flush learns of the cut.
        FileSizeLimit limit(1000);
        // The write breaks off at 1000 of 3000 bytes. put() keeps the failure to itself: an
        // exception would come out of awaitTask and fail the test.
        awaitTask(cache.put(kArtUrl, QByteArray(3000, 'p')));
    }
    QFile read(pathOf(kArtUrl));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("first"));
    EXPECT_EQ(names(), QStringList{ArtDiskCache::fileNameFor(kArtUrl)}) << "nothing left beside it";
}

TEST_F(ArtCacheFixture, WritesOfOneUrlAtOnceUseTheirOwnTemporaryFiles)
{
    // Both start in the same microsecond of the clock; each lands whole, the later rename wins.
    const QByteArray first(64 * 1024, 'a');
    const QByteArray second(64 * 1024, 'b');
    // The virtual clock does not move between the two calls, so a temporary name made from the
    // time alone would be the same for both.
    Task<> one = cache.put(kArtUrl, first);
    Task<> two = cache.put(kArtUrl, second);
    awaitTask(std::move(one));
    awaitTask(std::move(two));
    QFile read(pathOf(kArtUrl));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray stored = read.readAll();
    // Either picture may win, but a mix of both letters or a shorter file would mean that the
    // writes shared a temporary file.
    EXPECT_TRUE(stored == first || stored == second);
    EXPECT_EQ(names(), QStringList{ArtDiskCache::fileNameFor(kArtUrl)});
}

TEST_F(ArtCacheFixture, AnEmptyFileIsNoFileAndAReadTouchesAFileOnlyAfterTwelveHours)
{
    // Opening for writing creates the file with zero bytes, and the temporary QFile closes it at
    // the end of the statement. The put() below replaces it.
    QFile(pathOf(kArtUrl)).open(QIODevice::WriteOnly);
    EXPECT_EQ(awaitTask(cache.cachedFile(kArtUrl)), std::nullopt);

    const qint64 now = clock.nowUtcMillis();
    // At 13 hours the read moves the file time to now; at 11 hours it stays 39,600,000 ms back.
    // Files in use thus stay young for a sweep that takes the oldest first, without a write at
    // every read.
    const struct {
        int hoursAgo;
        qint64 modifiedAfterRead;
    } cases[] = {{13, now}, {11, now - 11 * kHourMs}};
    awaitTask(cache.put(kArtUrl, QByteArray("picture")));
    for (const auto &c : cases) {
        setModified(pathOf(kArtUrl), now - c.hoursAgo * kHourMs);
        EXPECT_EQ(awaitTask(cache.cachedFile(kArtUrl)), pathOf(kArtUrl)) << c.hoursAgo;
        EXPECT_EQ(QFileInfo(pathOf(kArtUrl)).lastModified().toMSecsSinceEpoch(), c.modifiedAfterRead) << c.hoursAgo;
    }
}

TEST_F(ArtCacheFixture, TheSweepTrimsTheOldestFilesToEightyPercentOfTheLimitOverrun)
{
    // 2001 files shrink to 1600, which is 80% of 2000, so 401 go. Of the 150 large files 102 stay,
    // as many as fit into 80% of 128 MiB (102.4 MiB); their number is far below the file limit and
    // plays no part.
    const struct {
        const char *name;
        int files;
        qint64 bytesEach;
        int deleted;
    } cases[] = {
        {"at both limits", 2000, 1000, 0},
        {"one file over", 2001, 1000, 401},
        {"150 MiB in 1 MiB files", 150, 1024 * 1024, 48},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty folder, or files of the case before would count too. The
        // cache is not initialized again and goes on with the same path.
        QDir(*cache.folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(*cache.folder()));
        fillArtFolder(*cache.folder(), c.files, c.bytesEach, clock.nowUtcMillis() - 10 * kHourMs);
        EXPECT_EQ(awaitTask(cache.sweep()), c.deleted) << c.name;
        const QStringList left = names();
        ASSERT_EQ(left.size(), c.files - c.deleted) << c.name;
        // Numbering starts at 0 and is padded to five digits, so name order is number order: with
        // 401 files deleted, the first one left is art-00401.
        EXPECT_EQ(left.front(), QStringLiteral("art-%1").arg(c.deleted, 5, 10, QLatin1Char('0'))) << c.name << ": the oldest go first";
    }
}

TEST_F(ArtCacheFixture, TheSweepDropsLeftoversAndStaysInItsFolder)
{
    QTemporaryDir outside;
    // With a time of 0 these are older than anything in the cache, so a sweep that followed the
    // links would delete them first.
    fillArtFolder(outside.path(), 3, 10, 0);
    fillArtFolder(*cache.folder(), 2100, 10, clock.nowUtcMillis());
    const QString leftover = pathOf(kArtUrl) + QStringLiteral(".1700000000000000.1.part");
    QFile(leftover).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside.path(), *cache.folder() + QStringLiteral("/0-folder-link")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/art-00000"), *cache.folder() + QStringLiteral("/0-file-link")));

    // 2100 files come down to 1600. The leftover is deleted without being counted, and the two
    // links are neither counted nor removed.
    EXPECT_EQ(awaitTask(cache.sweep()), 500);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(QFileInfo(*cache.folder() + QStringLiteral("/0-folder-link")).isSymLink());
    EXPECT_TRUE(QFileInfo(*cache.folder() + QStringLiteral("/0-file-link")).isSymLink());

    // Under both limits only a leftover goes.
    QFile(leftover).open(QIODevice::WriteOnly);
    EXPECT_EQ(awaitTask(cache.sweep()), 0);
    EXPECT_FALSE(QFileInfo::exists(leftover));
}

TEST(FolderArtDiskCache, WithoutItsOwnFolderDoesNothing)
{
    VirtualClock clock;
    QTemporaryDir outside;
    // More files than the limit allows, and very old ones: a sweep that went through the link
    // would have to delete some, which the count at the end would show.
    fillArtFolder(outside.path(), 2100, 10, 0);
    const struct {
        const char *name;
        bool init;
        // What stands where the folder should be.
        std::function<bool(const QString &)> occupy;
    } cases[] = {
        {"never made", false, [](const QString &) { return true; }},
        {"a file", true, [](const QString &path) { return QFile(path).open(QIODevice::WriteOnly); }},
        {"a link to a folder elsewhere", true, [&outside](const QString &path) { return QFile::link(outside.path(), path); }},
    };
    for (const auto &c : cases) {
        QTemporaryDir data;
        // The obstacle must be in place before the cache is initialized, since initialization is
        // what has to turn it down.
        ASSERT_TRUE(c.occupy(data.filePath(QStringLiteral("art_cache")))) << c.name;
        FolderArtDiskCache cache(clock);
        if (c.init)
            cache.initArtDiskCache(data.path());
        // Without a folder each operation still finishes normally, with nothing found, nothing
        // deleted and no exception.
        EXPECT_FALSE(cache.folder()) << c.name;
        awaitTask(cache.put(kArtUrl, QByteArray("picture")));
        EXPECT_EQ(awaitTask(cache.cachedFile(kArtUrl)), std::nullopt) << c.name;
        awaitTask(cache.remove(kArtUrl));
        EXPECT_EQ(awaitTask(cache.sweep()), 0) << c.name;
    }
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files).size(), 2100);
}

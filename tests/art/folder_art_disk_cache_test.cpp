/*
 * Runs the art disk cache against real files, awaiting each task so that a step sees the result of
 * the one before. The first test follows one URL through put, overwrite and remove, and the second
 * plants files by hand at the path the cache would use, to check what a read accepts and what it
 * changes.
 */
#include "art/folder_art_disk_cache.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// The slashes and dots would lead out of the folder if the URL itself became the file name.
const QString kArtUrl = QStringLiteral("https://i.ytimg.com/vi/abc/mqdefault.jpg?x=../../etc");
}

TEST(FolderArtDiskCache, StoresUnderTheSha1OfTheUrlAndReplacesWhole)
{
    VirtualClock clock;
    FolderArtDiskCache cache(clock);
    ASSERT_TRUE(cache.folder());
    EXPECT_TRUE(cache.folder()->endsWith(QStringLiteral("/art_cache")));
    EXPECT_EQ(awaitTask(cache.cachedFile(kArtUrl)), std::nullopt);

    awaitTask(cache.put(kArtUrl, QByteArray("first")));
    awaitTask(cache.put(kArtUrl, QByteArray("second")));
    const std::optional<QString> file = awaitTask(cache.cachedFile(kArtUrl));
    ASSERT_TRUE(file);
    EXPECT_EQ(QFileInfo(*file).fileName(), artCacheFileName(kArtUrl));
    // A fixed digest pins the name to lower-case hex SHA-1, so files already stored stay findable.
    EXPECT_EQ(artCacheFileName(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    QFile read(*file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("second"));
    EXPECT_EQ(QDir(*cache.folder()).entryList(QDir::Files), QStringList{artCacheFileName(kArtUrl)}); // no part files left

    awaitTask(cache.put(QStringLiteral("https://x/empty"), QByteArray()));
    EXPECT_EQ(awaitTask(cache.cachedFile(QStringLiteral("https://x/empty"))), std::nullopt);

    awaitTask(cache.remove(kArtUrl));
    EXPECT_EQ(awaitTask(cache.cachedFile(kArtUrl)), std::nullopt);
    awaitTask(cache.remove(kArtUrl)); // nothing to remove: swallowed
}

TEST(FolderArtDiskCache, AnEmptyFileIsNoFileAndAnOldFileIsTouchedOnRead)
{
    VirtualClock clock;
    FolderArtDiskCache cache(clock);
    ASSERT_TRUE(cache.folder());
    const QString path = *cache.folder() + QLatin1Char('/') + artCacheFileName(kArtUrl);
    // Opening for writing creates a zero-length file, and the temporary closes it at the end of
    // the statement.
    QFile(path).open(QIODevice::WriteOnly);
    EXPECT_EQ(awaitTask(cache.cachedFile(kArtUrl)), std::nullopt);

    awaitTask(cache.put(kArtUrl, QByteArray("picture")));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // setFileTime needs an open file, hence the handle and its own scope.
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1000, Qt::UTC), QFileDevice::FileModificationTime);
    }
    clock.setNow(2'000'000'000'000);
    EXPECT_EQ(awaitTask(cache.cachedFile(kArtUrl)), path);
    // The new time equals the virtual clock to the millisecond, so the touch takes its time from
    // there and not from the system.
    EXPECT_EQ(QFileInfo(path).lastModified().toMSecsSinceEpoch(), 2'000'000'000'000);
}

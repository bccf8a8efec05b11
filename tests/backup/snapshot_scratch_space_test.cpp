/*
 * Checks the scratch space against a real temporary directory, because folder modes, modification
 * times and symbolic links matter here. A virtual clock decides how old a folder looks and when a
 * delete is tried again. The fixture plants folders of a chosen age under the root that the
 * scratch space uses, then each test drives a use or a delete and looks at what is left on disk or
 * in the counters.
 */
#include "backup/snapshot_scratch_space.h"
#include "common/errors.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

using namespace std::chrono_literals;

namespace {

// A delete that fails its first attempts, as a folder still held open does.
std::function<void()> busyFor(int *attempts, int failures)
{
    // The counter belongs to the caller and must outlive the returned function. With failures = 2,
    // calls one and two throw and the third returns.
    return [attempts, failures] {
        if (++*attempts <= failures)
            throw StateError(QStringLiteral("busy"));
    };
}

Task<> deleteAndRecord(SnapshotScratchSpace &scratch, std::function<void()> action, std::optional<bool> *done)
{
    // done stays empty while a retry is pending, so a test can tell waiting from giving up.
    Task<bool> deleting = scratch.deleteWithRetries(std::move(action));
    *done = co_await deleting;
}

struct ScratchSpaceFixture : ::testing::Test {
    QTemporaryDir base;
    // Starts at the real time, on the same scale as the times the file system stamps. It and base
    // must be declared before scratch, whose initializer uses both.
    VirtualClock clock{QDateTime::currentMSecsSinceEpoch()};
    QString root() const { return base.filePath(QStringLiteral("stagequire_scratch")); }
    SnapshotScratchSpace scratch{root(), clock};

    QString makeFolder(const QString &name, qint64 ageMillis)
    {
        const QString path = QDir(root()).filePath(name);
        QDir().mkpath(path);
        QFile marker(QDir(path).filePath(QStringLiteral("snapshot.sqlite")));
        marker.open(QIODevice::WriteOnly);
        marker.close();
        // Must come last: creating the marker sets the folder's modification time to now.
        age(path, ageMillis);
        return path;
    }

    void age(const QString &path, qint64 ageMillis)
    {
        // Dropping the milliseconds can make a folder look up to a second older than asked, never
        // younger.
        const qint64 then = (clock.nowUtcMillis() - ageMillis) / 1000;
        const timeval times[2] = {{then, 0}, {then, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
    }
};

} // namespace

TEST_F(ScratchSpaceFixture, EachUseGetsAPrivateFolderThatIsGoneAfterwardsWhateverTheActionDid)
{
    QString seen;
    const int answer = awaitTask(scratch.use<int>(QStringLiteral("backup-"), [&](QString path) -> Task<int> {
        seen = path;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("snapshot");
        co_return 42;
    }));
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(seen.startsWith(QDir(root()).filePath(QStringLiteral("backup-")))) << seen.toStdString();
    EXPECT_TRUE(seen.endsWith(QStringLiteral("/snapshot.sqlite")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(seen).path()));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(root()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_THROW(awaitTask(scratch.use<void>(QStringLiteral("restore-"), [&](QString path) -> Task<> {
                     seen = path;
                     throw StateError(QStringLiteral("download cut short"));
                     // Unreachable, but it makes the lambda a coroutine, so the exception travels
                     // through the Task instead of leaving the call itself.
                     co_return;
                 })),
                 StateError);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(seen).path()));
}

TEST_F(ScratchSpaceFixture, OnlyThisPrefixsFoldersOlderThanAnHourAreSweptAndLinksAreNotFollowed)
{
    QTemporaryDir outside;
    QFile keep(outside.filePath(QStringLiteral("keep.txt")));
    keep.open(QIODevice::WriteOnly);
    keep.close();
    const QString stale = makeFolder(QStringLiteral("backup-old"), 61 * 60 * 1000);
    ASSERT_TRUE(QFile::link(outside.path(), QDir(stale).filePath(QStringLiteral("elsewhere"))));
    // Adding the link renewed the folder's modification time, so it has to be aged again or it
    // would count as fresh.
    age(stale, 61 * 60 * 1000);
    const QString fresh = makeFolder(QStringLiteral("backup-new"), 59 * 60 * 1000);
    const QString other = makeFolder(QStringLiteral("restore-old"), 5 * 60 * 60 * 1000);

    // The sweep happens as part of a use, so an action that does nothing is enough to start it.
    awaitTask(scratch.use<void>(QStringLiteral("backup-"), [](QString) -> Task<> { co_return; }));
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("keep.txt"))));
}

TEST_F(ScratchSpaceFixture, ARootThatIsALinkIsRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), root()));
    EXPECT_THROW(awaitTask(scratch.use<void>(QStringLiteral("backup-"), [](QString) -> Task<> { co_return; })), StateError);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(ScratchSpaceFixture, DeletesAreRetriedAfterEachDelayAndThenGivenUp)
{
    int attempts = 0;
    std::optional<bool> done;
    auto succeeding = deleteAndRecord(scratch, busyFor(&attempts, 2), &done);
    EXPECT_EQ(attempts, 1);
    // The waits differ: the second attempt comes 100 ms after the first, the third 300 ms after
    // that.
    clock.advance(100ms);
    EXPECT_EQ(attempts, 2);
    clock.advance(300ms);
    EXPECT_EQ(done, true);
    EXPECT_EQ(attempts, 3);

    attempts = 0;
    done.reset();
    auto failing = deleteAndRecord(scratch, busyFor(&attempts, 10), &done);
    // One step covers all the waits. The action would fail ten times, so stopping at four attempts
    // shows that the retries run out.
    clock.advance(1000ms);
    EXPECT_EQ(done, false);
    EXPECT_EQ(attempts, 4);
}

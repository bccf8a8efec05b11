/*
 * Drives a session store through real files in a temporary directory and checks what lands on
 * disk: modes, exact bytes, leftovers and log lines. The fixture points the store at a folder that
 * does not exist yet and collects log output in a list, so a test can also demand silence. Tests
 * that need an earlier state on disk build it first, then call write, read or clear and look at
 * the folder directly.
 */
#include "signin/rest_session_store.h"

#include "common/log.h"
#include "support/file_size_limit.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info {};
    // lstat does not follow a link, so the mode is that of the path itself. A failed call gives 0,
    // which matches no expected mode, so a missing path fails the comparison.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class RestSessionStoreTest : public ::testing::Test {
protected:
    // Declaration order matters: folder is built from dir and store from folder. The sink comes
    // after logged, so it is destroyed before the list its callback appends to.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("data/auth"));
    RestSessionStore store{folder + QStringLiteral("/session.json")};
    QStringList logged;
    ScopedLogSink sink{[this](LogChannel, const QString &line) { logged << line; }};
};

} // namespace

TEST_F(RestSessionStoreTest, TheFileIsPrivateInAPrivateFolderWhateverTheUmask)
{
    // With a umask of 0 the system strips no permission bits, so the modes checked below are the
    // store's own doing. The umask belongs to the whole process and is put back before the first
    // ASSERT, which would leave the test early.
    const mode_t previous = ::umask(0);
    const bool written = store.write(QStringLiteral("refresh+token/="), QStringLiteral("uid-1"));
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(store.path()), 0600u);
    EXPECT_FALSE(QFile::exists(store.path() + QStringLiteral(".tmp")));

    QFile file(store.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the raw bytes: compact JSON, with the characters + / = of the token unescaped.
    EXPECT_EQ(file.readAll(), R"({"refreshToken":"refresh+token/=","uid":"uid-1"})");
    const std::optional<StoredSession> read = store.read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->refreshToken, "refresh+token/=");
    EXPECT_EQ(read->uid, "uid-1");
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(RestSessionStoreTest, AnOpenFolderIsTightenedAndAnOpenFileReplacedByAPrivateOne)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // chmod ignores the umask, unlike mkpath, so the folder surely starts as 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QFile old(store.path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(R"({"refreshToken":"old","uid":"u"})");
    old.close();
    ASSERT_EQ(::chmod(QFile::encodeName(store.path()).constData(), 0644), 0);
    // A stale temporary file, as a crash mid-write leaves, is no obstacle.
    QFile stale(store.path() + QStringLiteral(".tmp"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    ASSERT_TRUE(store.write(QStringLiteral("new"), QStringLiteral("u")));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(store.path()), 0600u);
    EXPECT_EQ(store.read()->refreshToken, "new");
}

TEST_F(RestSessionStoreTest, AFailedWriteKeepsTheOldFileAndLogsNoToken)
{
    ASSERT_TRUE(store.write(QStringLiteral("old-token"), QStringLiteral("u")));
    {
        // The disk takes a part of the new file only.
        FileSizeLimit limit(20);
        // The new content would be 38 bytes, so the cap of 20 cuts it in the middle.
        EXPECT_FALSE(store.write(QStringLiteral("new-token"), QStringLiteral("u")));
    }
    EXPECT_EQ(store.read()->refreshToken, "old-token");
    EXPECT_EQ(allFileNames(folder), QStringList{"session.json"}) << "nothing left beside it";
    // The temporary name taken by a folder: the new file cannot be created.
    ASSERT_TRUE(QDir().mkpath(store.path() + QStringLiteral(".tmp/x")));
    // The inner folder x keeps the one at the temporary name from being empty, so a plain remove
    // cannot clear it away.
    EXPECT_FALSE(store.write(QStringLiteral("new-token"), QStringLiteral("u")));
    EXPECT_EQ(store.read()->refreshToken, "old-token");
    // One line for each of the two failed writes; the successful first write adds none.
    ASSERT_EQ(logged.size(), 2);
    for (const QString &line : logged) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("Could not persist auth session: "))) << line.toStdString();
        // Both the old and the new token contain this word, so one search covers them.
        EXPECT_FALSE(line.contains(QStringLiteral("token"))) << line.toStdString();
    }

    // A folder that is a link to elsewhere is refused.
    QTemporaryDir elsewhere;
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), linked));
    EXPECT_FALSE(RestSessionStore(linked + QStringLiteral("/session.json")).write(QStringLiteral("t"), QStringLiteral("u")));
    // A false result alone would not show that nothing was written through the link.
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("session.json"))));
}

TEST_F(RestSessionStoreTest, ClearRemovesTheFileAndASecondClearIsQuiet)
{
    ASSERT_TRUE(store.write(QStringLiteral("t"), QStringLiteral("u")));
    store.clear();
    EXPECT_FALSE(QFile::exists(store.path()));
    EXPECT_EQ(store.read(), std::nullopt);
    store.clear();
    // Covers both clears and the read between them: a missing file is a normal state, not an error
    // to log.
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(RestSessionStoreTest, OnlyAFileHoldingBothTextsIsASession)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // In order: empty, not JSON, uid missing, uid a number, token empty, and an array instead of
    // an object.
    const QByteArray contents[] = {"", "not json", R"({"refreshToken":"t"})", R"({"refreshToken":"t","uid":3})",
                                   R"({"refreshToken":"","uid":"u"})", R"(["t","u"])"};
    for (const QByteArray &content : contents) {
        QFile file(store.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_EQ(store.read(), std::nullopt) << content.toStdString();
    }
}

/*
 * Checks what writeFileAtomically leaves on disk, using fresh temporary folders. Each test sets up
 * what stands at the target path, writes, and then reads back the contents, the permission bits or
 * the kind of entry. Failing writes are provoked by a limit on file size, which has to be lifted
 * again before the results are looked at. Listing the folder afterwards shows whether a helper
 * file stayed behind.
 */
#include "common/atomic_file.h"
#include "common/errors.h"
#include "support/file_size_limit.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

// A file that is missing or can't be opened reads as empty, so callers that must tell it from an
// empty file check for existence as well.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lstat, so a link reports its own bits and not those of its target. Failure gives 0, which
// matches none of the expected modes.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

} // namespace

TEST(WriteFileAtomically, AWriteTheDiskCutsShortFailsAndKeepsTheOldFile)
{
    // An empty old value means no file stands there before the write, and an empty limit means
    // that the write may succeed.
    const struct {
        const char *name;
        std::optional<QByteArray> old;
        qsizetype newBytes;
        std::optional<rlim_t> limit;
    } cases[] = {
        {"a new file", std::nullopt, 3000, std::nullopt},
        {"a longer file over a shorter one", QByteArray("old chart"), 3000, std::nullopt},
        {"a shorter file over a longer one", QByteArray(5000, 'o'), 10, std::nullopt},
        // Below the 16 KiB that buffered Qt writers hold back, where only a flush learns of the cut.
        {"cut short below a write buffer", QByteArray("old chart"), 3000, 1000},
        {"cut short above a write buffer", QByteArray("old chart"), 40 * 1024, 20 * 1024},
        {"cut short where no file was", std::nullopt, 3000, 1000},
        {"no room at all", QByteArray("old chart"), 10, 0},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Intro.cho"));
        // The old file is written before the limit starts; otherwise its 9 bytes could not be
        // stored in the case that allows 0.
        if (c.old) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.old);
        }
        const QByteArray bytes(c.newBytes, 'n');
        std::optional<QString> failure;
        {
            // The inner block ends the limit before the checks run, so that it affects the write
            // alone.
            std::optional<FileSizeLimit> limit;
            if (c.limit)
                limit.emplace(*c.limit);
            try {
                writeFileAtomically(path, bytes);
            } catch (const StateError &error) {
                failure = error.message();
            }
        }
        if (c.limit) {
            // This is the system's text for a write beyond the size limit, so the cause of the
            // failure has to reach the caller.
            EXPECT_EQ(failure, QStringLiteral("File too large")) << c.name;
            // The comparison of contents alone would accept an empty file left where none was
            // before.
            EXPECT_EQ(QFile::exists(path), c.old.has_value()) << c.name;
            EXPECT_EQ(contentsOf(path), c.old.value_or(QByteArray())) << c.name;
        } else {
            EXPECT_EQ(failure, std::nullopt) << c.name;
            EXPECT_EQ(contentsOf(path), bytes) << c.name;
        }
        EXPECT_EQ(allFileNames(dir.path()), QStringList(QFile::exists(path) ? QStringList{"Intro.cho"} : QStringList()))
            << c.name << ": nothing left beside it";
    }
}

TEST(WriteFileAtomically, AFileForItsOwnerIsPrivateWhateverTheUmask)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared.json"));
    const QString own = dir.filePath(QStringLiteral("session.json"));
    // The umask belongs to the whole process, so it is restored before the checks. With 022 an
    // ordinary file gets 0666 less 022, which is 0644; with 0 nothing is masked, so 0600 can come
    // only from the requested readers.
    const mode_t previous = ::umask(022);
    writeFileAtomically(shared, "{}");
    ::umask(0);
    writeFileAtomically(own, "{}", FileReaders::OwnerOnly);
    ::umask(previous);
    EXPECT_EQ(modeOf(shared), 0644u);
    EXPECT_EQ(modeOf(own), 0600u);
}

TEST(WriteFileAtomically, NeverWritesThroughWhatStandsInTheTargetsPlace)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString folder = dir.filePath(QStringLiteral("Outro.cho"));
    // The folder has a child, so it can't be replaced by a rename as if it were empty, and the
    // child shows that its contents survived.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/kept")));
    EXPECT_THROW(writeFileAtomically(folder, "chart"), StateError);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/kept")).isDir());

    // A link is replaced, and what it pointed at stays as it was.
    const QString outside = elsewhere.filePath(QStringLiteral("outside.txt"));
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("outside");
    }
    const QString link = dir.filePath(QStringLiteral("Intro.cho"));
    ASSERT_TRUE(QFile::link(outside, link));
    writeFileAtomically(link, "chart");
    // The link itself gave way to a regular file. Had the write followed it, the link would remain
    // and the outside file would hold "chart".
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(link), "chart");
    EXPECT_EQ(contentsOf(outside), "outside");
    EXPECT_EQ(allFileNames(dir.path()), (QStringList{"Intro.cho"})) << "nothing left beside it";
}

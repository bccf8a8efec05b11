#include "common/atomic_file.h"
#include "common/partial_file_notes.h"
#include "support/file_size_limit.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr qint64 kEveryNote = std::numeric_limits<qint64>::max();

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

struct PartialFileNotes : ::testing::Test {
    QTemporaryDir data;
    QTemporaryDir folder; // the user's
    QString notes = QDir(data.path()).filePath(QStringLiteral("partial-files"));

    QString partialOf(const QString &name) const { return partialPathFor(QDir(folder.path()).filePath(name)); }
};

} // namespace

// A killed job's partial files go at the next start; a finished job's note is gone already, and
// the user's files beside them are never touched.
TEST_F(PartialFileNotes, TheNextStartRemovesExactlyThePartialFilesAKilledJobLeft)
{
    const QString killedBackup = partialOf(QStringLiteral("backup.sqlite"));
    notePartialFile(data.path(), killedBackup);
    write(killedBackup, "part");
    write(killedBackup + QStringLiteral("-journal"), "journal");
    const QString finished = partialOf(QStringLiteral("Song.cho"));
    notePartialFile(data.path(), finished);
    write(finished, "whole");
    ASSERT_TRUE(QFile::rename(finished, QDir(folder.path()).filePath(QStringLiteral("Song.cho"))));
    dropPartialFileNote(data.path(), finished);
    // The user's own: a file of the same shape that no note names, and a file beside.
    const QString unnoted = partialOf(QStringLiteral("other.sqlite"));
    write(unnoted, "someone else's");
    write(QDir(folder.path()).filePath(QStringLiteral("backup.sqlite")), "an older backup");

    EXPECT_EQ(removeNotedPartialFiles(data.path(), kEveryNote), 2);

    QStringList left{QStringLiteral("Song.cho"), QStringLiteral("backup.sqlite"), QFileInfo(unnoted).fileName()};
    left.sort();
    EXPECT_EQ(allFileNames(folder.path()), left);
    EXPECT_EQ(allFileNames(notes), QStringList());
}

// Notes a kill cut short, or written by hand, remove nothing: only a whole note that names a
// partial file does.
TEST_F(PartialFileNotes, ANoteThatNamesNoPartialFileWholeRemovesNothing)
{
    const QString userFile = QDir(folder.path()).filePath(QStringLiteral(".config"));
    const QString partial = partialOf(QStringLiteral("backup.sqlite"));
    write(userFile, "the user's");
    write(partial, "part");
    QDir().mkpath(notes);
    const struct {
        const char *name;
        QByteArray note;
    } cases[] = {
        {"cut short", QFile::encodeName(partial).chopped(9)},
        {"without its line break", QFile::encodeName(partial)},
        {"a file of the user's", QFile::encodeName(userFile) + '\n'},
        {"two lines", QFile::encodeName(partial) + '\n' + QFile::encodeName(userFile) + '\n'},
        {"a relative path", QFileInfo(partial).fileName().toUtf8() + '\n'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(QDir(notes).filePath(QStringLiteral("x.note")), c.note);

        EXPECT_EQ(removeNotedPartialFiles(data.path(), kEveryNote), 0);

        EXPECT_TRUE(QFile::exists(userFile));
        EXPECT_TRUE(QFile::exists(partial));
        EXPECT_EQ(allFileNames(notes), QStringList()) << "the note goes";
    }
}

// A job still running in this process noted its partial after the run began: it stays.
TEST_F(PartialFileNotes, NotesNewerThanTheGivenMomentStay)
{
    const QString running = partialOf(QStringLiteral("Song.pdf"));
    notePartialFile(data.path(), running);
    write(running, "part");

    EXPECT_EQ(removeNotedPartialFiles(data.path(), QDateTime::currentMSecsSinceEpoch() - 60'000), 0);

    EXPECT_TRUE(QFile::exists(running));
    EXPECT_EQ(allFileNames(notes).size(), 1);
}

// A note that can't be written fails the job before its partial file exists.
TEST_F(PartialFileNotes, ANoteThatCannotBeWrittenFailsBeforeThePartialExists)
{
    write(notes, "a file where the notes' folder belongs");
    EXPECT_ANY_THROW(notePartialFile(data.path(), partialOf(QStringLiteral("backup.sqlite"))));
}

#include "journeys/journey.h"

#include "data/db/sqlite_connection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

constexpr const char *kRestoredTitle = "Harbor Lights";
const QString kSampleTitle = QStringLiteral("ChordPro 1 · Chords & Lyrics");

// StageQuire in a small window (800 x 600), where the restore's long sentences must still show.
class RestoreSmallWindowJourney : public Journey {
protected:
    void SetUp() override { app.start(QSize(800, 600)); }

    // A command of the band screen, from the global menu, once its message bar has gone.
    void runFromMenu(const QString &label)
    {
        app.press(Qt::Key_F2);
        ASSERT_TRUE(app.waitFor([&] { return app.shownText(label) != nullptr; })) << label.toStdString();
        app.click(app.shownText(label));
    }

    // The restore of the file, both confirmations answered.
    void restoreFrom(const QString &path)
    {
        app.fileDialogs.answer = path;
        runFromMenu(QStringLiteral("Restore from backup..."));
        ASSERT_TRUE(app.waitFor([&] { return app.shownText(QStringLiteral("Restore library from backup?")) != nullptr; }));
        app.grab(QStringLiteral("restore-confirmation"));
        app.press(Qt::Key_Return);
        ASSERT_TRUE(app.waitFor([&] { return app.shownText(QStringLiteral("Are you sure?")) != nullptr; }));
        app.grab(QStringLiteral("restore-second-confirmation"));
        app.press(Qt::Key_Y);
    }
};

} // namespace

// A musician backs up her library, then restores from what she picks: a named pipe is refused at
// once and her library stays; a backup whose PDF chart was missing restores, and she is told that
// some charts could not be restored from it.
TEST_F(RestoreSmallWindowJourney, APipeIsRefusedAndABackupWithoutAChartsFileSaysSo)
{
    QTemporaryDir folder;
    openLibraryWithoutTour();
    app.press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(reaches(QStringLiteral("bandScreen")));

    const QString backup = folder.filePath(QStringLiteral("stagequire-backup.sqlite"));
    app.fileDialogs.answer = backup;
    runFromMenu(QStringLiteral("Backup library..."));
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("messageBarText")) == QStringLiteral("Library backup saved to ") + backup; }))
        << "the message bar says " << textOf(QStringLiteral("messageBarText")).toStdString();
    {
        // One song of the backup has a PDF chart whose file was gone when the backup was written.
        SqliteConnection file(backup);
        file.runScript(QStringLiteral("INSERT INTO pdf_charts (song_id, file_name, byte_size, updated_at) "
                                      "SELECT id, 'chart.pdf', 9, 1 FROM songs WHERE title = '%1'; "
                                      "UPDATE songs SET title = '%2', updated_at = updated_at + 1 WHERE title = '%1'")
                           .arg(kSampleTitle, QString::fromLatin1(kRestoredTitle)));
    }

    const QString pipe = folder.filePath(QStringLiteral("pipe.sqlite"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    restoreFrom(pipe);
    ASSERT_TRUE(app.waitFor([&] {
        return textOf(QStringLiteral("messageBarText")) == QStringLiteral("Restore failed: Backup file is not a regular file: ") + pipe;
    })) << "the message bar says " << textOf(QStringLiteral("messageBarText")).toStdString();
    app.grab(QStringLiteral("restore-from-a-pipe"));
    EXPECT_TRUE(QDir(app.dataFolder()).entryList({QStringLiteral("stagequire-pre-restore-*")}).isEmpty()) << "nothing was restored";

    restoreFrom(backup);
    ASSERT_TRUE(app.waitFor([&] {
        const QString said = textOf(QStringLiteral("messageBarText"));
        return said.startsWith(QStringLiteral("Library restored. Safety copy saved to ") + app.dataFolder()) &&
               said.endsWith(QStringLiteral(".sqlite. Some PDF charts or artwork attachments could not be restored from this backup."));
    })) << "the message bar says " << textOf(QStringLiteral("messageBarText")).toStdString();
    app.grab(QStringLiteral("restore-without-a-chart-file"));

    // The library shows the backup's songs.
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("home")));
    app.press(Qt::Key_Slash);
    app.type(QStringLiteral("Harbor"));
    ASSERT_TRUE(app.waitFor([&] {
        return app.textsIn(app.shown(QStringLiteral("songsGrid"))).contains(QString::fromLatin1(kRestoredTitle));
    })) << "the songs shown are " << app.textsIn(app.shown(QStringLiteral("songsGrid"))).join(", ").toStdString();
}

#include "journeys/journey.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

const QString kSong = QStringLiteral("ChordPro 1 · Chords & Lyrics");

// A one-page PDF chart with a line of text, as a printed chart would be scanned in.
QString writePdfChart(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Chords and Lyrics.pdf"));
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 400), QStringLiteral("[G]Chords and lyrics"));
    return path;
}

// The files of the library's songs in the data folder: their PDF charts and pictures.
QStringList songFiles(const QString &dataFolder)
{
    QStringList files;
    for (const char *folder : {"pdf_charts", "song_art"})
        for (const QString &name : QDir(QDir(dataFolder).filePath(QLatin1String(folder))).entryList(QDir::Files, QDir::Name))
            files << QLatin1String(folder) + QLatin1Char('/') + name;
    return files;
}

class TrashJourney : public Journey {
protected:
    // F2, then the menu's footer cell "Recently Deleted" (its tooltip; the cell reads "Deleted"),
    // to the page that lists the song.
    void openRecentlyDeletedFromTheMenu()
    {
        app.press(Qt::Key_F2);
        ASSERT_TRUE(shows(QStringLiteral("Recently Deleted"))) << "the menu's footer offers Recently Deleted";
        QWidget *cell = app.shown(QStringLiteral("Recently Deleted"));
        EXPECT_EQ(cell->objectName(), QStringLiteral("menu-footer-trash"));
        EXPECT_EQ(app.textsIn(cell), QStringList{QStringLiteral("Deleted")});
        app.click(cell);
        ASSERT_TRUE(reaches(QStringLiteral("trashScreen")));
        ASSERT_TRUE(app.waitFor([&] { return app.textsIn(app.shown(QStringLiteral("trashGrid"))).contains(kSong); }));
    }
};

} // namespace

// A musician gives a song its printed chart as a PDF, then deletes the song by mistake and lets
// the undo message go: the menu's footer offers "Recently Deleted" at once. She closes
// StageQuire; next time she finds the song there again and restores it, with its chart, its
// picture and its PDF.
TEST_F(TrashJourney, ADeletedSongComesBackFromRecentlyDeletedAfterARestart)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    app.click(app.shown(QStringLiteral("editButton")));
    ASSERT_TRUE(reaches(QStringLiteral("songEditScreen")));
    QTemporaryDir downloads;
    app.fileDialogs.answer = writePdfChart(downloads.path());
    // The editor lists the file pills once it has read what the song holds.
    ASSERT_TRUE(shows(QStringLiteral("pdfChartPill")));
    app.click(app.shown(QStringLiteral("pdfChartPill")));
    ASSERT_TRUE(app.waitFor([&] { return !app.textsIn(app.shown(QStringLiteral("pdfChartPill"))).contains(QStringLiteral("PDF chart")); }));
    const QString chart = textOf(QStringLiteral("chartField"));
    app.click(app.shown(QStringLiteral("saveButton")));
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    ASSERT_TRUE(shows(QStringLiteral("pdfChart"))) << "the song shows its PDF";
    app.click(app.shown(QStringLiteral("topNavBackButton")));
    ASSERT_TRUE(reaches(QStringLiteral("home")));

    app.press(Qt::Key_Delete);
    ASSERT_TRUE(shows(QStringLiteral("dialogPanel")));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("messageBarText")) == QStringLiteral("Deleted \"%1\"").arg(kSong); }));
    EXPECT_TRUE(app.waitFor([&] { return !app.textsIn(app.shown(QStringLiteral("songsGrid"))).contains(kSong); }));
    // The undo message stays until it is used or put away.
    app.advance(std::chrono::seconds(30));
    ASSERT_TRUE(shows(QStringLiteral("messageBar")));
    app.click(app.shown(QStringLiteral("messageBarDismiss")));
    EXPECT_EQ(app.shown(QStringLiteral("messageBar")), nullptr);
    const QStringList files = songFiles(app.dataFolder());
    ASSERT_NO_FATAL_FAILURE(openRecentlyDeletedFromTheMenu()) << "in the run that deleted it";
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("home")));

    app.restart();
    ASSERT_TRUE(shows(QStringLiteral("songsGrid")));
    ASSERT_NO_FATAL_FAILURE(openRecentlyDeletedFromTheMenu()) << "after a restart";
    app.press(Qt::Key_Return);
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("messageBarText")) == QStringLiteral("Restored \"%1\"").arg(kSong); }));
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("home")));

    ASSERT_TRUE(app.waitFor([&] { return app.textsIn(app.shown(QStringLiteral("songsGrid"))).contains(kSong); }));
    EXPECT_EQ(songFiles(app.dataFolder()), files) << "its PDF and picture are kept";
    app.click(app.shownText(kSong));
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    EXPECT_TRUE(shows(QStringLiteral("pdfChart")));
    app.click(app.shown(QStringLiteral("editButton")));
    ASSERT_TRUE(reaches(QStringLiteral("songEditScreen")));
    EXPECT_EQ(textOf(QStringLiteral("chartField")), chart);
}

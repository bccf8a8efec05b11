#include "journeys/journey.h"
#include "layout/allowed_overlaps.h"
#include "screens/stage/stage_next_up_line.h"
#include "support/when_shown.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

const QString kLongSong = QStringLiteral("The Long Road Home Through Every Town We Ever Played In");

// A chart longer than any window: twelve verses and choruses under a long title.
void writeLongChart(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("long road home.cho")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString chart = QStringLiteral("{title: %1}\n{artist: The Harbor Band and Friends of the Harbor}\n{key: G}\n{tempo: 96}\n").arg(kLongSong);
    for (int verse = 1; verse <= 12; ++verse)
        chart += QStringLiteral("\n{start_of_verse: Verse %1}\n[G]Down the long road [D]home, past the [Em]lights of town %1\n"
                                "[C]Every mile a [G]song, every [D]song a mile\n{end_of_verse}\n"
                                "\n{start_of_chorus}\n[C]Take me [G]home, [D]take me [Em]home\n{end_of_chorus}\n")
                     .arg(verse);
    file.write(chart.toUtf8());
}

QString writePdfChart(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("printed chart.pdf"));
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 400), QStringLiteral("[G]Chords and lyrics"));
    return path;
}

// The window sizes the screens are made for, the largest first.
const QSize kSizes[] = {{1400, 900}, {1000, 700}, {800, 600}};

QString sizeName(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// StageQuire walked through every screen and dialog as a musician reaches them; each is shown at
// every window size, grabbed into the build folder and checked for what a user would see amiss:
// widgets past their parent, siblings over each other, labels that cut their text.
class LayoutTour : public Journey {
protected:
    void look(const QString &screen)
    {
        for (const QSize size : kSizes) {
            showAt(size);
            check(screen, size);
        }
        app.resize(kSizes[0]);
    }

    void showAt(QSize size)
    {
        app.resize(size);
        app.advance(std::chrono::milliseconds(500));
    }

    void check(const QString &screen, QSize size)
    {
        saveGrab(screen, sizeName(size));
        for (const LayoutFault &fault : layoutFaults(app.window(), kApplicationLayoutRules))
            ADD_FAILURE() << screen.toStdString() << " at " << sizeName(size).toStdString() << ": " << describe(fault).toStdString();
    }

    // A popup stays where it opened while the window changes size under it, as on a desktop, so
    // it is opened anew from its opener (by that name or text) at each size that shows the opener,
    // and closed with Esc.
    void lookAtPopup(const QString &screen, const QString &opener)
    {
        int opened = 0;
        for (const QSize size : kSizes) {
            showAt(size);
            QWidget *button = app.shown(opener) != nullptr ? app.shown(opener) : app.shownText(opener);
            if (button == nullptr)
                continue;
            app.click(button);
            check(screen, size);
            app.press(Qt::Key_Escape);
            ++opened;
        }
        EXPECT_GT(opened, 0) << screen.toStdString() << ": no size shows " << opener.toStdString();
        app.resize(kSizes[0]);
    }

    // The window with the popups open over it, as the user sees them.
    void saveGrab(const QString &screen, const QString &size)
    {
        const QDir folder(QStringLiteral(STAGEQUIRE_LAYOUT_GRAB_DIR "/") + size);
        QDir().mkpath(folder.path());
        QPixmap shot = app.window().grab();
        QPainter painter(&shot);
        for (QWidget *popup : QApplication::topLevelWidgets())
            if (popup->isVisible() && popup->windowFlags().testFlag(Qt::Popup))
                painter.drawPixmap(popup->geometry().topLeft() - app.window().mapToGlobal(QPoint(0, 0)), popup->grab());
        painter.end();
        shot.save(folder.filePath(screen + QStringLiteral(".png")));
    }

    // A menu that waits in a loop of its own until it closes: looked at while it is open, opened
    // anew at each size that shows its opener.
    void lookAtModalMenu(const QString &screen, const QString &opener)
    {
        int opened = 0;
        for (const QSize size : kSizes) {
            showAt(size);
            if (app.shown(opener) == nullptr)
                continue;
            ++opened;
            const WhenShown menu(
                "the menu " + screen.toStdString(), [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); },
                [&](QWidget &shown) {
                    check(screen, size);
                    shown.close();
                });
            app.click(app.shown(opener)); // made anew when the window changes size
            EXPECT_TRUE(app.waitFor([&] { return menu.acted(); })) << screen.toStdString() << " did not open";
        }
        EXPECT_GT(opened, 0) << screen.toStdString() << ": no size shows " << opener.toStdString();
        app.resize(kSizes[0]);
    }

    void back(const QString &route)
    {
        app.press(Qt::Key_Escape);
        ASSERT_TRUE(reaches(route));
    }
};

TEST_F(LayoutTour, EveryScreenShowsWholeAtEveryWindowSize)
{
    QTemporaryDir charts;
    writeLongChart(charts.path());

    // The first run: the welcome, then the tour's five stops.
    ASSERT_TRUE(shows(QStringLiteral("welcomeTourButton")));
    look(QStringLiteral("welcome"));
    closeWelcome();
    for (const char *stop : {"1-song-tile", "2-edit-button", "3-editor-back", "4-band-chip", "5-start-or-join"}) {
        const QString counter = QStringLiteral("%1 of 5").arg(QLatin1Char(stop[0]));
        ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("coachMarkCounter")) == counter; })) << stop;
        look(QStringLiteral("tour-") + QLatin1String(stop));
        app.press(Qt::Key_Return);
    }
    ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("coachMarkCard")) == nullptr; }));
    ASSERT_TRUE(reaches(QStringLiteral("home")));
    look(QStringLiteral("songs"));
    // A sample song from the library: its pills beside the library position and the save button.
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    look(QStringLiteral("chart-sample"));
    back(QStringLiteral("home"));

    app.press(Qt::Key_F1);
    look(QStringLiteral("help"));
    app.press(Qt::Key_Escape);
    app.press(Qt::Key_F2);
    look(QStringLiteral("menu"));
    app.press(Qt::Key_Escape);

    // The import review of a folder with one long chart, imported.
    app.fileDialogs.answer = charts.path();
    app.press(Qt::Key_F2);
    app.click(app.shownText(QStringLiteral("Import folder of songs...")));
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("countsLine")) == QStringLiteral("1 new"); }));
    look(QStringLiteral("import-review"));
    app.click(app.shown(QStringLiteral("confirmButton")));
    ASSERT_TRUE(reaches(QStringLiteral("home")));

    // The long chart, its chord help, dialogs, print preview, notes, stage and editor.
    app.press(Qt::Key_Slash);
    app.type(QStringLiteral("Long Road"));
    ASSERT_TRUE(app.waitFor([&] { return app.textsIn(app.shown(QStringLiteral("songsGrid"))).contains(kLongSong); }));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    look(QStringLiteral("chart-long"));
    app.press(Qt::Key_D);
    look(QStringLiteral("chart-chord-help"));
    app.press(Qt::Key_D);
    app.press(Qt::Key_K);
    look(QStringLiteral("key-dialog"));
    app.press(Qt::Key_Escape);
    app.press(Qt::Key_T);
    look(QStringLiteral("tempo-dialog"));
    app.press(Qt::Key_Escape);
    app.press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(shows(QStringLiteral("previewPages")));
    look(QStringLiteral("print-preview"));
    back(QStringLiteral("chartViewScreen"));
    app.press(Qt::Key_F2);
    app.click(app.shownText(QStringLiteral("Add song note")));
    look(QStringLiteral("note-editor"));
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    app.press(Qt::Key_F5);
    ASSERT_TRUE(reaches(QStringLiteral("performanceScreen")));
    look(QStringLiteral("stage"));
    back(QStringLiteral("chartViewScreen"));
    app.press(Qt::Key_E);
    ASSERT_TRUE(reaches(QStringLiteral("songEditScreen")));
    look(QStringLiteral("song-editor"));
    app.click(app.shown(QStringLiteral("chartField")));
    app.press(Qt::Key_End, Qt::ControlModifier);
    app.type(QStringLiteral("\n{"));
    ASSERT_TRUE(shows(QStringLiteral("completionCard")));
    look(QStringLiteral("song-editor-completion"));
    app.press(Qt::Key_Escape);

    // A PDF chart given to the song in the editor.
    QTemporaryDir downloads;
    app.fileDialogs.answer = writePdfChart(downloads.path());
    app.click(app.shown(QStringLiteral("pdfChartPill")));
    ASSERT_TRUE(app.waitFor([&] { return !app.textsIn(app.shown(QStringLiteral("pdfChartPill"))).contains(QStringLiteral("PDF chart")); }));
    app.click(app.shown(QStringLiteral("saveButton")));
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    ASSERT_TRUE(shows(QStringLiteral("pdfChart")));
    look(QStringLiteral("chart-pdf"));
    back(QStringLiteral("home"));

    // A song deleted: its undo message over the Songs tab and over Settings; Recently Deleted.
    app.press(Qt::Key_Delete);
    ASSERT_TRUE(shows(QStringLiteral("dialogPanel")));
    look(QStringLiteral("delete-question"));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(shows(QStringLiteral("messageBar")));
    look(QStringLiteral("songs-message-bar"));
    app.press(Qt::Key_F9);
    look(QStringLiteral("settings"));
    app.press(Qt::Key_Escape);
    app.press(Qt::Key_F2);
    app.click(app.shown(QStringLiteral("menu-footer-trash")));
    ASSERT_TRUE(reaches(QStringLiteral("trashScreen")));
    look(QStringLiteral("recently-deleted"));
    app.press(Qt::Key_F1);
    look(QStringLiteral("recently-deleted-help"));
    app.press(Qt::Key_Escape);
    back(QStringLiteral("home"));

    // The Setlists tab, a set, a song of it and the set on the stage.
    app.press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(shows(QStringLiteral("setlistGrid")));
    look(QStringLiteral("setlists"));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));
    look(QStringLiteral("setlist-detail"));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    look(QStringLiteral("chart-in-set"));
    back(QStringLiteral("setlistDetailScreen"));
    app.press(Qt::Key_F5);
    ASSERT_TRUE(reaches(QStringLiteral("performanceScreen")));
    look(QStringLiteral("stage-in-set"));
    // The metronome's beat over the chart's corner, under the next song's line.
    app.press(Qt::Key_M);
    ASSERT_TRUE(shows(QStringLiteral("metronomeIndicator")));
    look(QStringLiteral("stage-in-set-metronome"));
    app.press(Qt::Key_M);
    // The set's last song with the metronome on: its beat beside the "Last song" line.
    for (int step = 0; step < 20; ++step)
        app.press(Qt::Key_Down, Qt::ControlModifier);
    app.press(Qt::Key_Return);
    ASSERT_TRUE(app.waitFor([&] {
        const auto *line = qobject_cast<const StageNextUpLine *>(app.shown(QStringLiteral("stageNextUp")));
        return line != nullptr && line->text() == QStringLiteral("Last song");
    }));
    app.press(Qt::Key_M);
    ASSERT_TRUE(shows(QStringLiteral("metronomeIndicator")));
    look(QStringLiteral("stage-last-song-metronome"));
    app.press(Qt::Key_M);
    back(QStringLiteral("setlistDetailScreen"));
    back(QStringLiteral("home"));

    // The band screen, its manage menu and the sign-in.
    app.press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(reaches(QStringLiteral("bandScreen")));
    look(QStringLiteral("band"));
    lookAtModalMenu(QStringLiteral("band-manage-menu"), QStringLiteral("bandManageButton"));
    lookAtPopup(QStringLiteral("sign-in"), QStringLiteral("Sign in"));
    // The narrow layout's own page of the current band, its badge under the name.
    showAt(kSizes[2]);
    QWidget *details = nullptr;
    for (QWidget *row : app.shown(QStringLiteral("bandList"))->findChildren<QWidget *>(QStringLiteral("bandListRow")))
        if (row->isVisible() && app.textsIn(row).contains(QStringLiteral("Current \u00b7 On this device only")))
            details = row->findChild<QWidget *>(QStringLiteral("bandDetailsButton"));
    ASSERT_NE(details, nullptr);
    app.click(details);
    ASSERT_TRUE(shows(QStringLiteral("currentBadge")));
    const QWidget *name = app.shown(QStringLiteral("bandDetailName"));
    EXPECT_GE(app.shown(QStringLiteral("currentBadge"))->mapToGlobal(QPoint(0, 0)).y(), name->mapToGlobal(QPoint(0, name->height())).y())
        << "the current badge stands beside the name";
    check(QStringLiteral("band-detail-narrow"), kSizes[2]);
}

} // namespace

/*
 * Gives the chart page's tests a shell with the services the page needs and one call, open(), that
 * shows it. services() gathers the shared fakes and the fixture's own settings, and open() adds
 * the tour, font and theme before it builds and pushes the screen. Both read the protected members
 * when called, so a test sets those before it opens the page.
 */
#pragma once

#include "fakes/recording_song_local_edit.h"
#include "screens/chart_view/chart_control_row.h"
#include "screens/chart_view/chart_view_screen.h"
#include "support/library_shell_fixture.h"
#include "support/pdf_chart_attachments.h"

// A local edit that fails the way a broken database would.
class FailingSongLocalEdit final : public SongLocalEdit {
public:
    Task<Song> updateLocalEdit(Song, Song) override
    {
        throw StateError(QStringLiteral("disk gone"));
        // Never reached, but its presence makes this a coroutine, so the error belongs to the task
        // and does not leave the call like that of a plain function.
        co_return Song({});
    }
};

// The shell over an in-memory library of one band, with the chart page's services.
class ChartViewFixture : public LibraryShellFixture {
protected:
    // The result is dereferenced unchecked, so the song must exist.
    Song stored(const QString &id) { return *awaitTask(repositories.songs().getById(id)); }
    std::optional<QString> setting(const char *key) { return awaitTask(repositories.settings().get(QString::fromLatin1(key))); }

    ChartViewScreen::Services services(SongLocalEdit *edit = nullptr)
    {
        // Without an edit of its own a test gets the recording one; a given edit is passed by
        // reference and must outlive the screen.
        return ChartViewScreen::Services{screenServices(), root.messages(), root.pages(), clock, repositories, edit ? *edit : localEdit, identity, &scope,
                                         buildAppTheme(AppThemeChoice::backstage), fileDialogs, std::nullopt, seams, nullptr, memberStores,
                                         pdfCharts.services(&keys)};
    }
    ChartViewScreen *open(ChartViewArguments arguments, SongLocalEdit *edit = nullptr)
    {
        ChartViewScreen::Services withTour = services(edit);
        withTour.coachTour = coachTour;
        withTour.chartFont = &chartFont;
        withTour.themeChoice = &theme;
        auto *screen = new ChartViewScreen(std::move(arguments), std::move(withTour));
        pushPage(screen);
        // The focus is set after the push, and the library then settles, so the caller gets a page
        // ready for keys.
        screen->setFocus();
        settleLibrary();
        return screen;
    }
    ChartControlRow *row(ChartViewScreen *screen) { return screen->controlRow(); }

    // Wraps the songs of the base class's repositories, which exist before this member is made.
    RecordingSongLocalEdit localEdit{repositories.songs()};
    ValueHolder<BandScope> scope;
    ChartViewSeams seams;
    std::function<std::unique_ptr<RemoteMemberStore>()> memberStores;
    FileDialogs *fileDialogs = nullptr;
    FirstRunCoachTour *coachTour = nullptr;
    ValueHolder<ChartFontChoice> chartFont{ChartFontChoice::system};
    ValueHolder<AppThemeChoice> theme{AppThemeChoice::backstage};
    PdfChartAttachments pdfCharts{repositories};
};

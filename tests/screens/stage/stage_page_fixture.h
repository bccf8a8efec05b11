#pragma once

#include "fakes/fake_display_keep_awake.h"
#include "fakes/fake_window_full_screen.h"
#include "screens/stage/performance_screen.h"
#include "support/library_shell_fixture.h"
#include "support/pdf_chart_attachments.h"

#include <QKeyEvent>

// The shell over an in-memory library of one band, with the stage's services; keys reach the
// stage through the window, the app-wide key filter and the dispatcher, as in the application.
class StagePageFixture : public LibraryShellFixture {
protected:
    // A chart far taller than any window at any stage size.
    static QString longChart(int lines = 160)
    {
        QString chart = QStringLiteral("{title: Long}\n");
        for (int i = 0; i < lines; ++i)
            chart += QStringLiteral("[G]Line number %1 of a song that goes [C]on and on\n").arg(i);
        return chart;
    }
    // The songs as a set played from `index`, with a break label after each entry where given.
    static SetlistPlayContext setOf(const std::vector<Song> &songs, int index, std::vector<std::optional<QString>> breaks = {},
                                    std::vector<std::optional<QString>> keyOverrides = {})
    {
        std::vector<SetlistPlayEntry> entries;
        for (std::size_t i = 0; i < songs.size(); ++i) {
            const std::optional<QString> key = i < keyOverrides.size() ? keyOverrides[i] : std::nullopt;
            entries.push_back({songs[i], SetlistEntry({.songId = songs[i].id(), .order = qint64(i), .keyOverride = key})});
        }
        breaks.resize(songs.size());
        return SetlistPlayContext(std::move(entries), index, std::move(breaks), [](int, SetlistEntry) -> Task<> { co_return; });
    }

    // A held key's repeat, as the platform sends it while the key stays down.
    void pressRepeat(int key)
    {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(root.windowHandle(), &repeat);
        settle();
    }

    PerformanceScreen::Services services()
    {
        return PerformanceScreen::Services{screenServices(), root.messages(), clock, repositories, AppThemeChoice::backstage, &chartFont,
                                           &keepAwake, fullScreen, pdfCharts.services(&keys)};
    }
    // Pushes the stage, which takes the focus itself, and lets it lay out and fit.
    PerformanceScreen *open(PerformanceArguments arguments)
    {
        auto *screen = new PerformanceScreen(std::move(arguments), services());
        pushPage(screen);
        settleLibrary();
        advance(StageFitScheduler::kResizeDebounce);
        return screen;
    }
    PerformanceScreen *stageOnTop() { return qobject_cast<PerformanceScreen *>(topRoute()); }
    std::optional<QString> setting(const QString &key) { return awaitTask(repositories.settings().get(key)); }

    ValueHolder<ChartFontChoice> chartFont{ChartFontChoice::system};
    FakeDisplayKeepAwake keepAwake;
    FakeWindowFullScreen fakeFullScreen;
    WindowFullScreen *fullScreen = &fakeFullScreen;
    PdfChartAttachments pdfCharts{repositories};
};

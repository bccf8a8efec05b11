#include "screens/stage/performance_screen.h"

#include "common/async/fire_and_forget.h"
#include "data/repository/repositories.h"
#include "data/repository/settings_repository.h"
#include "screen_models/autoscroll/chart_autoscroller.h"
#include "screen_models/metronome/metronome_host.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screens/pdf/pdf_chart_view.h"
#include "shell/keyboard/key_combination.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/shortcuts_help.h"

// What the stage's commands, taps and toggles do.

// A turn moves one page within the chart over 220 ms; at the chart's end (or on the empty-chart
// panel) it moves to the next or previous song of the set, unless the key is held down.
void PerformanceScreen::pageTurn(PageTurnDirection direction, bool isRepeat)
{
    if (!m_chrome->turnPage(direction) && !isRepeat) {
        if (direction == PageTurnDirection::advance)
            m_playthrough.goNext();
        else
            m_playthrough.goPrevious();
    }
    setFocus();
}

void PerformanceScreen::handleChartTap(double x, double width)
{
    switch (stageTapZone(x, width)) {
    case StageTapZone::back: pageTurn(PageTurnDirection::back); break;
    case StageTapZone::advance: pageTurn(PageTurnDirection::advance); break;
    case StageTapZone::centre: toggleChrome(); break;
    }
}

void PerformanceScreen::navigateSidebarHighlight(int delta)
{
    const SetlistPlayContext *set = context();
    if (set == nullptr)
        return;
    m_sidebar.navigate(delta, entryCount(), set->index(), m_sidebarShown);
    refresh();
    setFocus();
}

void PerformanceScreen::jumpToIndex(int index)
{
    m_playthrough.goToIndex(index);
    setFocus();
}

// Only while the sidebar shows, and only to another song than the current one.
void PerformanceScreen::jumpToHighlight()
{
    const SetlistPlayContext *set = context();
    if (set != nullptr && m_sidebar.highlight() && *m_sidebar.highlight() != set->index())
        jumpToIndex(m_sidebar.cursor(entryCount(), set->index()));
}

void PerformanceScreen::enlargeChart(int direction)
{
    if (m_pdf->isPdfMode())
        m_pdf->zoom().zoomBy(PdfChartView::kWheelZoomStep * direction);
    else
        m_textFit.step(direction);
}

// On a PDF: fit to width.
void PerformanceScreen::resetToAutoFit()
{
    if (m_pdf->isPdfMode()) {
        m_pdf->zoom().resetToFit();
        return;
    }
    m_textFit.resetToAuto();
    requestFit();
}

void PerformanceScreen::storeFlag(const char *key, bool value)
{
    fireAndForget(m_services.repositories.settings().setBool(QString::fromLatin1(key), value), QStringLiteral("stage setting"));
}

// Chords and comments change the chart's height: the fit runs again.
void PerformanceScreen::toggleChords()
{
    m_showChords = !m_showChords;
    storeFlag(kShowChordsKey, m_showChords);
    requestFit();
    refresh();
}

void PerformanceScreen::toggleComments()
{
    m_showComments = !m_showComments;
    storeFlag(kShowCommentsKey, m_showComments);
    requestFit();
    refresh();
}

void PerformanceScreen::toggleSidebar()
{
    if (context() == nullptr)
        return;
    m_sidebar.toggleCollapsed();
    refresh();
    setFocus();
}

void PerformanceScreen::toggleChrome()
{
    m_controlsVisible = !m_controlsVisible;
    refresh();
    setFocus();
}

void PerformanceScreen::closePage()
{
    m_services.shortcuts.routes.maybePop();
}

void PerformanceScreen::showHelp()
{
    fireAndForget(runHelp(), QStringLiteral("stage help"));
}

OwnedTask<> PerformanceScreen::runHelp()
{
    Task<> help = m_services.shortcuts.help.showShortcutsHelp(QString::fromLatin1(kScreenName), false);
    co_await help;
    setFocus();
}

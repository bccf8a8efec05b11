/*
 * Makes the menu label and opens through the installed opener, which is checked before the tour is
 * told, so the tour does not advance when nothing can open.
 */
#include "shell/menu/band_menu_state.h"

#include "shell/tour/model/first_run_coach_tour.h"

QString BandMenuState::menuLabel() const
{
    return m_bandName ? QStringLiteral("Rodo Dad - ") + *m_bandName : QStringLiteral("Rodo Dad");
}

void BandMenuState::open(QWidget *context) const
{
    if (!m_opener)
        return;
    if (m_tour != nullptr)
        m_tour->notifyAdvance(CoachMarkStopId::bandHubPill);
    m_opener(context);
}

/*
 * Labels the band's menu entry, with the band name when there is one, and opens the menu through a
 * callback that may be unset.
 */
#include "menu/band_menu_state.h"

QString BandMenuState::menuLabel() const
{
    return m_bandName ? QStringLiteral("Rodo Dad - ") + *m_bandName : QStringLiteral("Rodo Dad");
}

void BandMenuState::open(QWidget *context) const
{
    if (m_opener)
        m_opener(context);
}

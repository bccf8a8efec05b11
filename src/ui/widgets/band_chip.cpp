/*
 * Draws a rounded pill with an icon and an elided name, and sizes it for two states, collapsed and
 * expanded. The constructor builds the row once; after that setExpanded only shows or hides the
 * name and has the parent layout ask sizeHint again. A click goes on to the band menu state, and
 * without one the chip has neither tooltip nor action.
 */
#include "ui/widgets/band_chip.h"

#include "keyboard/shortcut_tooltip.h"
#include "menu/band_menu_state.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/lucide_icon.h"
#include "ui/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kChipIconPx = 18;
constexpr int kChipNamePx = 13;
} // namespace

BandChip::BandChip(BandChipData data, bool expanded, QWidget *parent)
    : QAbstractButton(parent), m_data(std::move(data)), m_expanded(expanded),
      m_icon(new LucideIcon(LucideGlyph::users, kChipIconPx, this)), m_name(new ElidedLabel(m_data.bandName, this))
{
    setObjectName(QStringLiteral("bandChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus); // Ctrl+B is the keyboard's way to the Rodo Dad
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_name->setFont(sizedFont(m_name->font(), kChipNamePx, QFont::DemiBold));
    m_name->setMaximumWidth(kNameMaxWidthPx);
    row->addWidget(m_name, 1, Qt::AlignVCenter);
    m_name->setVisible(expanded);
    if (m_data.band != nullptr)
        ShortcutTooltip::attach(this, m_data.band->menuLabel(), QStringLiteral("Ctrl+B"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_data.band != nullptr)
            m_data.band->open(this);
    });
}

void BandChip::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_name->setVisible(expanded);
    updateGeometry();
}

QSize BandChip::sizeHint() const
{
    if (!m_expanded)
        return {kCollapsedWidthPx, kHeightPx};
    // A name that wants 200 pixels is capped at 120, which gives 60 + 6 + 120 = 186; the 6 repeats
    // the row's spacing and must change with it.
    const int name = std::min(kNameMaxWidthPx, m_name->sizeHint().width());
    return {kCollapsedWidthPx + 6 + name, kHeightPx};
}

void BandChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each side keeps the antialiased edge within the widget; a chip 32 high
    // gets a box of 31 and a corner radius of 15.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, palette().color(QPalette::Button)); // surface-container-high
    if (isDown() || underMouse()) {
        QColor hover = palette().color(QPalette::Highlight);
        hover.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.fillPath(shape, hover);
    }
}

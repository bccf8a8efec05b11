/*
 * Lays out two clickable segments and paints the plate and a sliding highlight behind them. A
 * click only reports the segment through onSelect; the selection moves when the owner passes a
 * configuration with the new index. setConfig then starts the animation, whose callback moves the
 * shown index towards the configured one and repaints. Labels, icons and colours do not slide:
 * apply() switches them at once, and it also runs on construction and on a palette change.
 */
#include "shell/widgets/tab_switcher.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPlateEndPx = 2;
constexpr qreal kPlateRadius = 8;
constexpr qreal kSegmentRadius = 6;
constexpr int kLabelledIconPx = 26;
constexpr int kIconOnlyPx = 36;
constexpr qreal kTabLabelFontPx = 13;

// The position is the tab index. The text also serves as the tooltip and, in lower case, as the
// start of the object name, such as "songsSegment".
const char *const kTabLabels[] = {"Songs", "Setlists"};

} // namespace

// The shown index starts at the configured one, so the first paint has the highlight in place
// without a slide.
TabSwitcher::TabSwitcher(Config config, Clock &clock, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_shownIndex(m_config.index),
      m_change(clock, kChangeDuration, QEasingCurve::OutCubic, [this](qreal t) {
          m_shownIndex = m_fromIndex + (m_config.index - m_fromIndex) * t;
          update();
      })
{
    setObjectName(QStringLiteral("tabSwitcher"));
    setFixedHeight(kPlateHeightPx);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPlateEndPx, 2, kPlateEndPx, 2);
    row->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        Segment &segment = m_segments[i];
        segment.view = new QWidget(this);
        segment.view->setObjectName(QString::fromLatin1(kTabLabels[i]).toLower() + QStringLiteral("Segment"));
        segment.view->setFixedHeight(kSegmentHeightPx);
        segment.view->setCursor(Qt::PointingHandCursor);
        // A plain QWidget has no clicked signal, so the switcher watches the segments' mouse
        // events itself.
        segment.view->installEventFilter(this);
        segment.icon = new LucideIcon(i == 0 ? LucideGlyph::libraryBig : LucideGlyph::listMusic, kLabelledIconPx, segment.view);
        segment.label = new ElidedLabel(QString::fromLatin1(kTabLabels[i]), segment.view);
        auto *inner = new QHBoxLayout(segment.view);
        inner->setSpacing(6);
        inner->addWidget(segment.icon);
        inner->addWidget(segment.label);
        row->addWidget(segment.view);
    }
    apply();
}

void TabSwitcher::setConfig(Config config)
{
    const int previous = m_config.index;
    m_config = std::move(config);
    if (m_config.index != previous) {
        // A slide starts from wherever the highlight is now, so a change in mid-slide does not
        // jump. Turned back towards 0 at 0.4, it stands at 0.2 when t is 0.5.
        m_fromIndex = m_shownIndex;
        m_change.start();
    }
    apply();
}

bool TabSwitcher::showsLabel(int segment) const
{
    if (!m_config.compact)
        return true;
    return !m_config.iconOnly && segment == m_config.index;
}

ShortcutTooltip *TabSwitcher::tooltip(int segment) const
{
    // Found as a direct child of the segment, so no pointer is kept; null when there is none.
    return m_segments[segment].view->findChild<ShortcutTooltip *>(QString(), Qt::FindDirectChildrenOnly);
}

void TabSwitcher::apply()
{
    for (int i = 0; i < 2; ++i) {
        Segment &segment = m_segments[i];
        const bool selected = i == m_config.index;
        const bool labelled = showsLabel(i);
        const int iconSize = labelled ? kLabelledIconPx : kIconOnlyPx;
        segment.icon->setFixedSize(iconSize, iconSize);
        segment.icon->setColor(palette().color(selected ? QPalette::Link : QPalette::PlaceholderText));
        segment.label->setVisible(labelled);
        segment.label->setFont(sizedFont(font(), kTabLabelFontPx, selected ? QFont::Bold : QFont::Medium));
        segment.label->setForegroundRole(selected ? QPalette::Link : QPalette::PlaceholderText);
        // QWIDGETSIZE_MAX is Qt's value for no limit, so it also lifts a limit set by an earlier
        // configuration.
        segment.label->setMaximumWidth(m_config.maxLabelWidth.value_or(QWIDGETSIZE_MAX));
        // The layout skips a hidden label, so an unlabelled segment is 36 + 2 * 8 = 52 px wide.
        const int side = labelled ? 12 : 8;
        segment.view->layout()->setContentsMargins(side, 0, side, 0);
        // Removed on every run, so a segment that has gained its label loses its tooltip and one
        // without a label never collects several.
        delete tooltip(i);
        if (!labelled)
            ShortcutTooltip::attach(segment.view, QString::fromLatin1(kTabLabels[i]));
    }
    updateGeometry();
    update();
}

void TabSwitcher::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(QRectF(rect()), kPlateRadius, kPlateRadius);
    // The highlight slides from one segment's place to the other's.
    const QRectF from = m_segments[0].view->geometry();
    const QRectF to = m_segments[1].view->geometry();
    const qreal t = m_shownIndex;
    // Place and width are both interpolated, as the segments may differ in width. From left 2,
    // width 100 to left 102, width 80, halfway gives left 52, width 90. The geometry is read at
    // each paint, so the highlight follows a new layout.
    const QRectF highlight(from.left() + (to.left() - from.left()) * t, from.top(), from.width() + (to.width() - from.width()) * t,
                           from.height());
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlphaF(0.16f);
    painter.setBrush(fill);
    painter.drawRoundedRect(highlight, kSegmentRadius, kSegmentRadius);
}

void TabSwitcher::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        apply(); // the new theme's colours
}

bool TabSwitcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 2; ++i) {
            if (watched == m_segments[i].view && m_config.onSelect) {
                m_config.onSelect(i);
                return true;
            }
        }
    }
    // The press is consumed so that it goes no further; selecting waits for the release of the
    // left button.
    if (event->type() == QEvent::MouseButtonPress)
        return true;
    return false;
}

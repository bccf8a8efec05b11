/*
 * Builds the autoscroll control as a framed row of three buttons and supplies the configuration
 * that ties it to an autoscroller. Clicks only call the configured callbacks; the pill does not
 * change its own playing state. The owner reports the new state through setState, which refreshes
 * the play button's glyph, enabled state and tooltip together. The colours are settled once, in
 * the constructor, so a changed theme or dark flag needs a new pill.
 */
#include "screens/autoscroll/autoscroll_transport_pill.h"

#include "screen_models/autoscroll/chart_autoscroller.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/color_opacity.h"
#include "shell/widgets/drawn_glyph.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/lucide_icon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr double kDisabledIconOpacity = 0.38;

// Play (a rounded triangle) or, alternate, pause (two bars).
class PlayPauseGlyph final : public DrawnGlyph {
public:
    using DrawnGlyph::DrawnGlyph;

protected:
    // Both shapes are centred on y = 12, spanning 5.5 to 18.5 before the pen, so switching between
    // them does not make the icon jump. The filled triangle gets its round corners from the 2-wide
    // pen's round joins.
    void draw(QPainter &painter, const QColor &color, bool pause) override
    {
        QPen pen(color, 2);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(color);
        if (pause) {
            painter.drawRoundedRect(QRectF(7, 5.5, 3, 13), 1, 1);
            painter.drawRoundedRect(QRectF(14, 5.5, 3, 13), 1, 1);
            return;
        }
        QPainterPath triangle;
        triangle.moveTo(8, 5.5);
        triangle.lineTo(18.5, 12);
        triangle.lineTo(8, 18.5);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    }
};

IconButton *transportButton(LucideGlyph glyph, const char *name, QWidget *parent)
{
    auto *button = new IconButton(glyph, IconButtonStyle{AutoscrollTransportPill::kButtonPx, AutoscrollTransportPill::kIconPx, 6}, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without focus, a click on the pill leaves keyboard focus where it was, so the page keeps
    // receiving its keys.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The colours read m_config, which is therefore declared, and so initialised, before them. The
// rabbit given to the play button is only a placeholder until its icon view is set below.
AutoscrollTransportPill::AutoscrollTransportPill(Config config, const AppTheme &theme, QWidget *parent)
    : QFrame(parent), m_config(std::move(config)),
      m_background(m_config.dark ? atOpacity(Qt::black, 0.8) : atOpacity(theme.scheme.surfaceContainerHigh, 0.92)),
      m_border(m_config.dark ? atOpacity(Qt::white, 0.7)
                             : (theme.scheme.outlineVariant.isValid() ? theme.scheme.outlineVariant : theme.scheme.onSurface)),
      m_icon(m_config.dark ? QColor(Qt::white) : theme.scheme.onSurface), m_play(transportButton(LucideGlyph::rabbit, "autoscrollPlay", this)),
      m_slower(transportButton(LucideGlyph::turtle, "autoscrollSlower", this)), m_faster(transportButton(LucideGlyph::rabbit, "autoscrollFaster", this))
{
    setObjectName(QStringLiteral("autoscrollPill"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(kGapPx);
    row->addWidget(m_play);
    row->addWidget(m_slower);
    row->addWidget(m_faster);
    auto *glyph = new PlayPauseGlyph(m_play);
    m_play->setIconView(glyph);
    // Has to be set before applyLook first runs, since that calls it without checking. The glyph
    // is a child of the play button and lives as long as it does.
    m_showPlayGlyph = [glyph](bool pause, const QColor &color) { glyph->setLook(pause, color); };
    ShortcutTooltip::attach(m_slower, QStringLiteral("Slower"), QStringLiteral("<"));
    ShortcutTooltip::attach(m_faster, QStringLiteral("Faster"), QStringLiteral(">"));
    connect(m_play, &QAbstractButton::clicked, this, [this] {
        if (m_config.onToggle)
            m_config.onToggle();
    });
    connect(m_slower, &QAbstractButton::clicked, this, [this] {
        if (m_config.onSlower)
            m_config.onSlower();
    });
    connect(m_faster, &QAbstractButton::clicked, this, [this] {
        if (m_config.onFaster)
            m_config.onFaster();
    });
    m_slower->setIconColor(m_icon);
    m_faster->setIconColor(m_icon);
    applyLook();
    // With 48 px buttons the width is 3 × 48 + 2 × 4 for the gaps + 2 for the margins = 154, and
    // the height is 48 + 2 = 50.
    setFixedSize(sizeHint());
}

QString AutoscrollTransportPill::playTooltip() const
{
    if (m_config.wholeSongFits)
        return QStringLiteral("Whole song fits on screen");
    return m_config.playing ? QStringLiteral("Pause autoscroll") : QStringLiteral("Play autoscroll");
}

QString AutoscrollTransportPill::playKeys() const
{
    // The play button is disabled when the whole song fits, so its tooltip then names no key.
    return m_config.wholeSongFits ? QString() : QStringLiteral("A");
}

void AutoscrollTransportPill::setState(bool playing, bool wholeSongFits)
{
    // Skipping unchanged states avoids replacing the tooltip on repeated reports.
    if (playing == m_config.playing && wholeSongFits == m_config.wholeSongFits)
        return;
    m_config.playing = playing;
    m_config.wholeSongFits = wholeSongFits;
    applyLook();
}

void AutoscrollTransportPill::applyLook()
{
    // Only the play button is disabled and dimmed; slower and faster stay usable when the song
    // fits.
    m_play->setEnabled(!m_config.wholeSongFits);
    const QColor icon = m_config.wholeSongFits ? atOpacity(m_icon, kDisabledIconOpacity) : m_icon;
    m_showPlayGlyph(m_config.playing, icon);
    // The old tooltip goes first, so the button does not carry two with different texts. On the
    // first call the pointer is null and the delete does nothing.
    delete m_playTip;
    m_playTip = ShortcutTooltip::attach(m_play, playTooltip(), playKeys());
}

void AutoscrollTransportPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(m_background);
    // A 1 px line is centred on its path, so the half-pixel inset keeps the border inside the
    // widget instead of cutting off its outer half.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadiusPx, kRadiusPx);
}

AutoscrollTransportPill::Config autoscrollPillConfig(ChartAutoscroller &autoscroller, bool wholeSongFits, bool dark)
{
    // The callbacks hold a guarded pointer because the pill may outlive the autoscroller; clicks
    // then do nothing.
    const QPointer<ChartAutoscroller> scroller(&autoscroller);
    AutoscrollTransportPill::Config pill;
    // A snapshot taken now; later changes reach the pill only through setState.
    pill.playing = autoscroller.playing();
    pill.wholeSongFits = wholeSongFits;
    pill.dark = dark;
    pill.onToggle = [scroller] {
        if (scroller)
            scroller->toggle();
    };
    pill.onFaster = [scroller] {
        if (scroller)
            scroller->nudge(ChartAutoscroller::kFasterFactor);
    };
    pill.onSlower = [scroller] {
        if (scroller)
            scroller->nudge(ChartAutoscroller::kSlowerFactor);
    };
    return pill;
}

/*
 * Builds a toolbar button that shows whether the metronome runs and toggles it through its host.
 * All changes of look go through setState, which stores the on flag, enables the button, recolours
 * the glyph and swaps the tooltip. A click only calls the host; the click handler does not restyle
 * the button, so its owner must call setState when the host changes.
 */
#include "screens/metronome/metronome_toggle.h"

#include "screen_models/metronome/metronome_host.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/drawn_glyph.h"
#include "shell/widgets/lucide_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A stopwatch: the face, the crown and the hand; alternate (filled), the face is solid and the hand
// cut out of it.
class TimerGlyph final : public DrawnGlyph {
public:
    using DrawnGlyph::DrawnGlyph;

protected:
    void draw(QPainter &painter, const QColor &color, bool filled) override
    {
        QPen pen(color, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(10, 2), QPointF(14, 2));
        painter.drawLine(QPointF(19, 7), QPointF(20.5, 5.5));
        const QPointF centre(12, 14);
        if (filled) {
            painter.setBrush(color);
            painter.drawEllipse(centre, 8, 8);
            // The hand takes the window colour, so it looks cut out of the solid face.
            QPen hand(palette().color(QPalette::Window), 2);
            hand.setCapStyle(Qt::RoundCap);
            painter.setPen(hand);
        } else {
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 8, 8);
        }
        painter.drawLine(centre, QPointF(12, 9.5));
    }
};

} // namespace

// The base class reads look.style before m_look moves from look, because bases are initialised
// first.
MetronomeToggleButton::MetronomeToggleButton(Look look, QWidget *parent)
    : IconButton(LucideGlyph::rotateCcw, look.style, parent), m_look(std::move(look))
{
    setObjectName(QStringLiteral("metronomeToggle"));
    setFocusPolicy(Qt::NoFocus);
    auto *glyph = new TimerGlyph(this);
    setIconView(glyph);
    // Keeps the glyph's type out of the header, since TimerGlyph exists only in this source file.
    m_showGlyph = [glyph](const QColor &color, bool filled) { glyph->setLook(filled, color); };
    m_tooltip = ShortcutTooltip::attach(this, tooltipMessage(), QStringLiteral("M"));
    // Starts stopped and disabled; m_on is already false, so the tooltip just attached is kept.
    setState(false, false);
}

QString MetronomeToggleButton::tooltipMessage() const
{
    return m_on ? QStringLiteral("Stop metronome") : QStringLiteral("Start metronome");
}

void MetronomeToggleButton::setState(bool on, bool hasTempo)
{
    // Compared before m_on is overwritten; a change of tempo alone leaves the tooltip in place.
    const bool tooltipChanged = on != m_on;
    m_on = on;
    setEnabled(hasTempo);
    QColor color = on ? m_look.running : m_look.stopped.value_or(palette().color(QPalette::WindowText));
    if (!hasTempo)
        color.setAlphaF(0.38f);
    m_showGlyph(color, on);
    if (tooltipChanged) {
        // tooltipMessage() reads m_on, so the new tooltip must be attached after the assignment
        // above.
        delete m_tooltip;
        m_tooltip = ShortcutTooltip::attach(this, tooltipMessage(), QStringLiteral("M"));
    }
}

MetronomeToggleButton *buildMetronomeToggle(MetronomeHost &host, MetronomeToggleButton::Look look, QWidget *parent)
{
    auto *button = new MetronomeToggleButton(std::move(look), parent);
    button->setState(host.on(), host.hasTempo());
    // The host is the connection's context, so the connection ends with it and the captured
    // reference is not used afterwards.
    QObject::connect(button, &QAbstractButton::clicked, &host, [&host] { host.toggleMetronome(); });
    return button;
}

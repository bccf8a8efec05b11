#include "screens/metronome/metronome_toggle.h"

#include "screen_models/metronome/metronome_host.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/lucide_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A stopwatch on the 24-unit grid: the face, the crown and the hand; filled, the face is solid and
// the hand cut out of it.
class TimerGlyph final : public QWidget {
public:
    explicit TimerGlyph(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setLook(const QColor &color, bool filled)
    {
        if (color == m_color && filled == m_filled)
            return;
        m_color = color;
        m_filled = filled;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        mapCentredGlyphBox(painter, size());
        QPen pen(m_color, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(10, 2), QPointF(14, 2));
        painter.drawLine(QPointF(19, 7), QPointF(20.5, 5.5));
        const QPointF centre(12, 14);
        if (m_filled) {
            painter.setBrush(m_color);
            painter.drawEllipse(centre, 8, 8);
            QPen hand(palette().color(QPalette::Window), 2);
            hand.setCapStyle(Qt::RoundCap);
            painter.setPen(hand);
        } else {
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 8, 8);
        }
        painter.drawLine(centre, QPointF(12, 9.5));
    }

private:
    QColor m_color;
    bool m_filled = false;
};

} // namespace

MetronomeToggleButton::MetronomeToggleButton(Look look, QWidget *parent)
    : IconButton(LucideGlyph::rotateCcw, look.style, parent), m_look(std::move(look))
{
    setObjectName(QStringLiteral("metronomeToggle"));
    setFocusPolicy(Qt::NoFocus);
    auto *glyph = new TimerGlyph(this);
    setIconView(glyph);
    m_showGlyph = [glyph](const QColor &color, bool filled) { glyph->setLook(color, filled); };
    m_tooltip = ShortcutTooltip::attach(this, tooltipMessage(), QStringLiteral("M"));
    setState(false, false);
}

QString MetronomeToggleButton::tooltipMessage() const
{
    return m_on ? QStringLiteral("Stop metronome") : QStringLiteral("Start metronome");
}

void MetronomeToggleButton::setState(bool on, bool hasTempo)
{
    const bool tooltipChanged = on != m_on;
    m_on = on;
    setEnabled(hasTempo);
    QColor color = on ? m_look.running : m_look.stopped.value_or(palette().color(QPalette::WindowText));
    if (!hasTempo)
        color.setAlphaF(0.38f);
    m_showGlyph(color, on);
    if (tooltipChanged) {
        delete m_tooltip;
        m_tooltip = ShortcutTooltip::attach(this, tooltipMessage(), QStringLiteral("M"));
    }
}

MetronomeToggleButton *buildMetronomeToggle(MetronomeHost &host, MetronomeToggleButton::Look look, QWidget *parent)
{
    auto *button = new MetronomeToggleButton(std::move(look), parent);
    button->setState(host.on(), host.hasTempo());
    QObject::connect(button, &QAbstractButton::clicked, &host, [&host] { host.toggleMetronome(); });
    return button;
}

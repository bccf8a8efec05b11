/*
 * Builds the stage's row of controls from one Config and leaves out the buttons that do not fit.
 * setConfig() stores the config and calls rebuild(), which empties the row, asks
 * computeStageStripFold() what to fold at the current width, and adds the widgets again from left
 * to right. resizeEvent() rebuilds only when the new width gives a fold other than the one in
 * m_fold. Clicks on the strip's own buttons go out through the config's callbacks, and their on or
 * off states come in with the next setConfig().
 */
#include "screens/stage/stage_top_strip.h"

#include "screens/metronome/metronome_toggle.h"
#include "screens/stage/stage_font.h"
#include "screens/stage/stage_title_block.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/nav_toggle_button.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSidePaddingPx = 4;
constexpr int kPositionGapPx = 8;
constexpr QSizeF kSidebarGlyphPx{20, 16};
constexpr double kSidebarGlyphStrokePx = 1.75;

// Shared by the position label and positionLabelWidth(), so the width the fold reckons with is
// measured in the font the label is drawn in.
QFont positionFont()
{
    return stageFont(QApplication::font(), StageTopStrip::kPositionPt, QFont::DemiBold);
}

// The sidebar toggle's glyph: a window with a panel at its right, outlined, or with the panel filled.
class SidebarGlyph final : public QWidget {
public:
    SidebarGlyph(QColor color, bool filled, QWidget *parent = nullptr) : QWidget(parent), m_color(color), m_filled(filled)
    {
        // Lets mouse events pass to the widget beneath, so the glyph does not swallow clicks meant
        // for the button that shows it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(QPointF((width() - kSidebarGlyphPx.width()) / 2, (height() - kSidebarGlyphPx.height()) / 2), kSidebarGlyphPx);
        // The panel is the right 38 % of the box: of 20 px, it starts 12.4 px in and is 7.6 px
        // wide. Its left edge is also where the dividing line is drawn.
        const QRectF panel(box.left() + box.width() * 0.62, box.top(), box.width() * 0.38, box.height());
        if (m_filled) {
            QPainterPath fill;
            fill.addRoundedRect(box, 2.5, 2.5);
            QPainterPath right;
            right.addRect(panel);
            // Intersecting with the rounded box gives the filled panel the outline's rounded
            // corners on the right; the plain rectangle would stick out past them.
            painter.fillPath(fill.intersected(right), m_color);
        }
        painter.setPen(QPen(m_color, kSidebarGlyphStrokePx));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 2.5, 2.5);
        painter.drawLine(QPointF(panel.left(), box.top()), QPointF(panel.left(), box.bottom()));
    }

private:
    QColor m_color;
    bool m_filled;
};

} // namespace

StageTopStrip::StageTopStrip(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("stageTopStrip"));
    setFixedHeight(kHeightPx);
    m_row->setContentsMargins(kSidePaddingPx, 0, kSidePaddingPx, 0);
    m_row->setSpacing(0);
}

double StageTopStrip::positionLabelWidth(const QString &label)
{
    return QFontMetricsF(positionFont()).horizontalAdvance(label);
}

void StageTopStrip::setConfig(Config config)
{
    m_config = std::move(config);
    rebuild();
}

StageStripButtons StageTopStrip::buttons() const
{
    const Config &c = m_config;
    // The chords toggle needs both a text chart and chords in it. The position's width is filled
    // in below only when there is a position, so an empty value means no label to make room for.
    StageStripButtons wanted{c.textChart, c.textChart && c.hasChords, c.metronome != nullptr, c.sidebarToggle, std::nullopt};
    if (c.position)
        wanted.positionLabelWidth = positionLabelWidth(*c.position);
    return wanted;
}

void StageTopStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fold is computed on the width inside the side padding, so a 400 px strip has 392 px to
    // share out. Comparing with m_fold spares recreating the widgets on each step of a resize;
    // rebuild() must use the same width, or the two would disagree.
    if (computeStageStripFold(width() - 2 * kSidePaddingPx, buttons()) != m_fold)
        rebuild();
}

void StageTopStrip::rebuild()
{
    // A button may be the one whose click asked for this rebuild: it goes once the click is done.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, so the old widget is hidden now; otherwise it
            // would stay visible among the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item but not its widget, so the item is deleted
        // separately, and at once.
        delete item;
    }
    const Config &c = m_config;
    const StagePalette &palette = c.palette;
    const StageStripButtons shown = buttons();
    m_fold = computeStageStripFold(width() - 2 * kSidePaddingPx, shown);

    const auto keysOf = [&c](const char *commandId) { return c.keysOf ? c.keysOf(commandId) : QString(); };
    const auto iconButton = [this, &palette, &keysOf](const char *name, LucideGlyph glyph, const QString &tooltip, const char *commandId,
                                                      std::function<void()> onClick) {
        auto *button = new IconButton(glyph, kTopNavIconButtonStyle, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconColor(palette.strongTone);
        ShortcutTooltip::attach(button, tooltip, keysOf(commandId));
        // The connection holds its own copy of the callback. A click may lead to setConfig(),
        // which replaces m_config while the callback still runs, so a reference into the config
        // would not do.
        connect(button, &QAbstractButton::clicked, this, [onClick = std::move(onClick)] {
            if (onClick)
                onClick();
        });
        m_row->addWidget(button);
    };
    const auto toggle = [this, &palette](const char *name, NavToggleButton::Config config, std::function<void()> onClick) {
        config.inactiveColor = palette.secondaryTone;
        auto *button = new NavToggleButton(std::move(config), this);
        button->setObjectName(QString::fromLatin1(name));
        // With no focus policy, a click leaves the keyboard focus where it was instead of moving
        // it to a button that the next rebuild removes.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QAbstractButton::clicked, this, [onClick = std::move(onClick)] {
            if (onClick)
                onClick();
        });
        m_row->addWidget(button);
    };

    iconButton("stageClose", LucideGlyph::x, QStringLiteral("Exit Performance Mode"), "stage.close", c.onClose);
    // The title block is the one item with a stretch factor, so it takes the width the others
    // leave and pushes them to the right edge.
    m_row->addWidget(new StageTitleBlock(c.title, c.artist, c.facts, palette, this), 1);
    if (c.position) {
        auto *position = new QLabel(*c.position, this);
        position->setObjectName(QStringLiteral("stagePosition"));
        // QLabel guesses the format by default and could render a label containing tags as rich
        // text.
        position->setTextFormat(Qt::PlainText);
        position->setFont(positionFont());
        QPalette colours = position->palette();
        colours.setColor(QPalette::WindowText, palette.secondaryTone);
        position->setPalette(colours);
        position->setContentsMargins(kPositionGapPx, 0, kPositionGapPx, 0);
        m_row->addWidget(position);
    }
    if (shown.chordsToggle && !m_fold.chords) {
        toggle("stageChordsToggle",
               {LucideGlyph::listMusic, nullptr, c.chordsOn, QStringLiteral("Show/Hide chords"), keysOf("stage.toggleChords"), palette.chordAccent},
               c.onToggleChords);
    }
    if (c.textChart && !m_fold.comments) {
        toggle("stageCommentsToggle",
               {LucideGlyph::fileText, nullptr, c.commentsOn, QStringLiteral("Show/Hide comments"), keysOf("stage.toggleComments"), palette.commentAccent},
               c.onToggleComments);
    }
    // The lambda copies the whole config, as `c` refers to m_config and would change under it. The
    // direction is -1 for smaller and +1 for bigger, both through onEnlarge.
    if (c.textChart && !m_fold.smaller)
        iconButton("stageSmaller", LucideGlyph::minus, QStringLiteral("Smaller text · Auto-fit (0)"), "stage.shrink", [c] { if (c.onEnlarge) c.onEnlarge(-1); });
    if (c.textChart && !m_fold.bigger)
        iconButton("stageBigger", LucideGlyph::plus, QStringLiteral("Bigger text · Auto-fit (0)"), "stage.enlarge", [c] { if (c.onEnlarge) c.onEnlarge(+1); });
    if (c.metronome != nullptr && !m_fold.metronome) {
        MetronomeToggleButton *metronome = buildMetronomeToggle(*c.metronome, {palette.chordAccent, palette.secondaryTone}, this);
        metronome->setObjectName(QStringLiteral("stageMetronomeToggle"));
        metronome->setFocusPolicy(Qt::NoFocus);
        m_row->addWidget(metronome);
    }
    // No fold is checked here: the sidebar toggle is present at any width as long as the config
    // asks for it.
    if (c.sidebarToggle) {
        // SidebarGlyph paints in the one colour it is given, so the colour for the shown or hidden
        // state is chosen here and changes with the next rebuild.
        const QColor colour = c.sidebarShown ? palette.chordAccent : palette.secondaryTone;
        toggle("stageSidebarToggle",
               {LucideGlyph::listMusic, new SidebarGlyph(colour, c.sidebarShown), c.sidebarShown, QStringLiteral("Show/Hide setlist"),
                keysOf("stage.toggleSidebar"), palette.chordAccent},
               c.onToggleSidebar);
    }
}

/*
 * Shows the set as a scrolling column of rows, one widget for each entry, with the current song
 * tinted and the highlighted one outlined. Each new configuration throws the old rows away and
 * builds fresh ones, so a row never changes its state after construction. A click goes from the
 * row through its stored callback to the configuration's jump handler with the entry's index. When
 * the highlight moves, the list scrolls to it once the new rows have their places.
 */
#include "screens/stage/stage_setlist_sidebar.h"

#include "screen_models/stage/stage_layout.h"
#include "screens/stage/stage_font.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/color_opacity.h"
#include "shell/widgets/widget_tap.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr double kCurrentRowTintOpacity = 0.18;
constexpr double kHighlightBorderPx = 1.5;
constexpr double kRowRadiusPx = 6;
constexpr int kRowPaddingXPx = 12;
constexpr int kRowPaddingYPx = 8;
constexpr int kSidebarRowGapPx = 2;
constexpr int kListMarginPx = 8;
constexpr int kBreakPaddingYPx = 4;

// One entry of the set, drawn in its state.
class SidebarRow final : public QWidget {
public:
    SidebarRow(StageSetlistSidebar::Row row, bool current, bool highlighted, const StagePalette &palette, std::function<void()> onClick,
               const QString &jumpKeys, QWidget *parent)
        : QWidget(parent), m_row(std::move(row)), m_current(current), m_highlighted(highlighted), m_palette(palette),
          m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        // The height is fixed from the same fonts and paddings that painting uses, so a change to
        // one must be made in the other.
        setFixedHeight(entryHeight() + breakHeight());
        if (highlighted)
            ShortcutTooltip::attach(this, QStringLiteral("Jump to song"), jumpKeys);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the border's width: the 1.5 px pen is centred on the outline, and without
        // the 0.75 px its outer half would be cut off at the widget's edge.
        const QRectF entry(kHighlightBorderPx / 2, kHighlightBorderPx / 2, width() - kHighlightBorderPx, entryHeight() - kHighlightBorderPx);
        if (m_current) {
            QPainterPath tint;
            tint.addRoundedRect(entry, kRowRadiusPx, kRowRadiusPx);
            painter.fillPath(tint, atOpacity(m_palette.chordAccent, kCurrentRowTintOpacity));
        }
        if (m_highlighted) {
            painter.setPen(QPen(m_palette.strongTone, kHighlightBorderPx));
            painter.drawRoundedRect(entry, kRowRadiusPx, kRowRadiusPx);
        }
        const double textWidth = width() - 2 * kRowPaddingXPx;
        const QFont title = titleFont();
        const QFontMetricsF titleMetrics(title);
        double y = kRowPaddingYPx;
        painter.setFont(title);
        painter.setPen(m_current ? m_palette.chordAccent : m_palette.strongTone);
        // Text drawn at a point sits on its baseline, so the ascent is added to the top of the
        // line.
        painter.drawText(QPointF(kRowPaddingXPx, y + titleMetrics.ascent()), titleMetrics.elidedText(m_row.title, Qt::ElideRight, textWidth));
        y += titleMetrics.height();
        if (!m_row.artist.isEmpty()) {
            const QFont artist = stageFont(font(), StageSetlistSidebar::kArtistPt, QFont::Normal);
            const QFontMetricsF artistMetrics(artist);
            painter.setFont(artist);
            painter.setPen(m_palette.mutedTone);
            painter.drawText(QPointF(kRowPaddingXPx, y + artistMetrics.ascent()),
                             artistMetrics.elidedText(m_row.artist, Qt::ElideRight, textWidth));
        }
        if (m_row.breakAfter) {
            const QFont label = stageFont(font(), StageSetlistSidebar::kBreakPt, QFont::Normal, true);
            const QFontMetricsF labelMetrics(label);
            const QString text = labelMetrics.elidedText(*m_row.breakAfter, Qt::ElideRight, textWidth);
            painter.setFont(label);
            painter.setPen(m_palette.dimTone);
            const double x = (width() - labelMetrics.horizontalAdvance(text)) / 2;
            // The break label starts below the entry's height, outside the tint and the border.
            painter.drawText(QPointF(x, entryHeight() + kBreakPaddingYPx + labelMetrics.ascent()), text);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the row before release does nothing. The break label belongs
        // to the row's area, so a click on it jumps too.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            runTap(*event, m_onClick);
    }

private:
    QFont titleFont() const
    {
        return stageFont(font(), StageSetlistSidebar::kTitlePt, m_current ? QFont::Bold : QFont::Medium);
    }
    int entryHeight() const
    {
        // With a title 20 px high and an artist line of 16 px this gives 16 + 20 + 16 = 52;
        // without an artist it is 36.
        double height = 2 * kRowPaddingYPx + QFontMetricsF(titleFont()).height();
        if (!m_row.artist.isEmpty())
            height += QFontMetricsF(stageFont(font(), StageSetlistSidebar::kArtistPt, QFont::Normal)).height();
        return static_cast<int>(std::ceil(height));
    }
    int breakHeight() const
    {
        if (!m_row.breakAfter)
            return 0;
        const QFontMetricsF metrics(stageFont(font(), StageSetlistSidebar::kBreakPt, QFont::Normal, true));
        return static_cast<int>(std::ceil(metrics.height())) + 2 * kBreakPaddingYPx;
    }

    StageSetlistSidebar::Row m_row;
    bool m_current;
    bool m_highlighted;
    StagePalette m_palette;
    std::function<void()> m_onClick;
};

} // namespace

// The list is created without a parent; the scroll area takes ownership of it in setWidget.
StageSetlistSidebar::StageSetlistSidebar(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_list(new QWidget), m_rows(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("stageSidebar"));
    setFixedWidth(static_cast<int>(kStageSidebarWidthPx));
    auto *layout = new QVBoxLayout(this);
    // The faint line along the left edge stays clear of the list.
    layout->setContentsMargins(1, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The stage's own background shows through, dark or paper.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_rows->setContentsMargins(kListMarginPx, kListMarginPx, kListMarginPx, kListMarginPx);
    m_rows->setSpacing(kSidebarRowGapPx);
    m_scroll->setWidget(m_list);
}

// Takes the entry's index in the set and gives null outside the current rows.
QWidget *StageSetlistSidebar::row(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_rowWidgets.size()))
        return nullptr;
    return m_rowWidgets[static_cast<std::size_t>(index)];
}

void StageSetlistSidebar::setConfig(Config config)
{
    m_config = std::move(config);
    // takeAt hands the layout item over, so it is deleted here, but the item does not own its
    // widget. The row is hidden at once and deleted later, because a click that leads here may
    // still be running in it. The closing stretch is an item without a widget.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Cleared so that row() cannot return a widget that is waiting for deletion.
    m_rowWidgets.clear();
    for (std::size_t i = 0; i < m_config.rows.size(); ++i) {
        const int index = static_cast<int>(i);
        // The callback is copied into each row, so a jump that replaces the configuration does not
        // pull it away while it runs. An empty highlight equals no index.
        auto *row = new SidebarRow(m_config.rows[i], index == m_config.current, m_config.highlight == index, m_config.palette,
                                   [jump = m_config.onJump, index] { if (jump) jump(index); }, m_config.jumpKeys, m_list);
        row->setObjectName(QStringLiteral("stageSidebarRow"));
        m_rows->addWidget(row);
        m_rowWidgets.emplace_back(row);
    }
    // Takes up the spare height, which keeps a short set at the top.
    m_rows->addStretch(1);
    update();
    // A new highlight is brought into view once the rows are laid out.
    if (m_config.highlight != m_shownHighlight && m_config.highlight) {
        // The index is captured, not the row, because another configuration may replace the rows
        // before the timer fires; the lookup then finds the new row, or null if the set got
        // shorter. An unchanged highlight does not come here, so a refresh leaves the scroll
        // position alone.
        QTimer::singleShot(0, this, [this, index = *m_config.highlight] {
            if (QWidget *target = row(index))
                m_scroll->ensureWidgetVisible(target, 0, 0);
        });
    }
    // An empty highlight is stored as well, so going from 3 to none and back to 3 scrolls again.
    m_shownHighlight = m_config.highlight;
}

void StageSetlistSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_config.palette.faintTone, 1));
    // At x = 0.5 the 1 px pen covers exactly the first pixel column.
    painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
}

/*
 * Paints a song's title over a second line of facts and artist, and reports the size both need.
 * sizeHint() measures the lines in the stage fonts, and paintEvent() takes the block's height from
 * it to centre the text. The second line exists twice: factsLine() joins it into one string for
 * measuring, while paintEvent() builds it as separately styled runs, so order and separators must
 * stay the same in both.
 */
#include "screens/stage/stage_title_block.h"

#include "screens/stage/stage_font.h"
#include "screens/stage/stage_top_strip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr auto kFactSeparator = " · ";
constexpr double kTitleLineGapPx = 2;

struct Run {
    QString text;
    QFont font;
    QColor color;
};

} // namespace

StageTitleBlock::StageTitleBlock(QString title, QString artist, std::vector<StageFact> facts, StagePalette palette, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_artist(std::move(artist)), m_facts(std::move(facts)), m_palette(palette)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString StageTitleBlock::factsLine() const
{
    QStringList parts;
    for (const StageFact &fact : m_facts)
        parts << fact.text;
    if (!m_artist.isEmpty())
        parts << m_artist;
    return parts.join(QString::fromUtf8(kFactSeparator));
}

QSize StageTitleBlock::sizeHint() const
{
    const QFontMetricsF title(stageFont(font(), StageTopStrip::kTitlePt, QFont::DemiBold));
    const QFontMetricsF facts(stageFont(font(), StageTopStrip::kFactsPt, QFont::DemiBold));
    // The gap and the second line count only when there are facts or an artist, so a bare title is
    // centred on its own height.
    const double height = title.height() + (factsLine().isEmpty() ? 0.0 : kTitleLineGapPx + facts.height());
    // The second line is measured wholly in the semi-bold fact font, although paintEvent() draws
    // the separators and the artist in normal weight. Rounding up keeps fractions of a pixel from
    // cutting the text.
    return QSize(static_cast<int>(std::ceil(std::max(title.horizontalAdvance(m_title), facts.horizontalAdvance(factsLine())))),
                 static_cast<int>(std::ceil(height)));
}

QSize StageTitleBlock::minimumSizeHint() const
{
    // The width may shrink far below the text because paintEvent() elides both lines; the height
    // may not, so the second line keeps its room.
    return QSize(kMinWidthPx, sizeHint().height());
}

void StageTitleBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont titleFont = stageFont(font(), StageTopStrip::kTitlePt, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    const double available = width();
    const double total = sizeHint().height();
    // In a widget 56 px high, a 40 px block starts at y = 8. A block taller than the widget starts
    // at 0, which keeps the title's top visible.
    double y = std::max(0.0, (height() - total) / 2);
    painter.setFont(titleFont);
    painter.setPen(m_palette.strongTone);
    painter.drawText(QPointF(0, y + titleMetrics.ascent()), titleMetrics.elidedText(m_title, Qt::ElideRight, available));
    y += titleMetrics.height() + kTitleLineGapPx;

    std::vector<Run> runs;
    const QFont factFont = stageFont(font(), StageTopStrip::kFactsPt, QFont::DemiBold);
    const QFont plainFont = stageFont(font(), StageTopStrip::kFactsPt, QFont::Normal);
    for (const StageFact &fact : m_facts) {
        if (!runs.empty())
            runs.push_back({QString::fromUtf8(kFactSeparator), plainFont, m_palette.secondaryTone});
        runs.push_back({fact.text, factFont, fact.overridden ? m_palette.chordAccent : m_palette.strongTone});
    }
    if (!m_artist.isEmpty()) {
        if (!runs.empty())
            runs.push_back({QString::fromUtf8(kFactSeparator), plainFont, m_palette.secondaryTone});
        runs.push_back({m_artist, plainFont, m_palette.secondaryTone});
    }
    double x = 0;
    for (const Run &run : runs) {
        const QFontMetricsF metrics(run.font);
        const double width = metrics.horizontalAdvance(run.text);
        painter.setFont(run.font);
        painter.setPen(run.color);
        // The first run that overflows is elided into the space left and ends the line: with 100
        // px available, a 30 px run starting at x = 80 gets 20 px, and the runs after it are not
        // drawn.
        if (x + width > available) {
            painter.drawText(QPointF(x, y + metrics.ascent()), metrics.elidedText(run.text, Qt::ElideRight, available - x));
            break;
        }
        painter.drawText(QPointF(x, y + metrics.ascent()), run.text);
        x += width;
    }
}

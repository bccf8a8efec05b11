/*
 * Builds a grid tile: square art on top and, below it, a text block of fixed height whose contents
 * depend on the tile's width. The constructor compares that width with the layout thresholds to
 * decide on subtitle, bottom row and meta text, and uses a long press only where the bottom row is
 * left out. Painting lays the background under the children, while the border fade draws over
 * them. Setting the highlight updates title weight, background and border together.
 */
#include "screens/library/tiles/library_tile.h"

#include "screen_models/library/tiles/library_tile_layout.h"
#include "screens/library/tiles/library_row_highlight.h"
#include "screens/library/tiles/long_press.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/widget_tap.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

// These sizes are multiplied by the text scale: at 1.2 the title is 16.2 px.
constexpr double kTileTitlePx = 13.5;
constexpr double kTileSubtitlePx = 10.5;
constexpr double kTileMetaPx = 10;
constexpr int kTileTextSidePx = 8;
// The text block's 11 px of padding: above the title and below the last line.
constexpr int kTileTextTopPx = 6;
constexpr int kTileTextBottomPx = 5;

ElidedLabel *secondaryLine(const QString &text, double pixelSize, QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    label->setFont(sizedFont(label->font(), pixelSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

} // namespace

// The border reads the highlighted flag from m_args, because args has been moved from by then;
// m_args must therefore be initialised first.
LibraryTile::LibraryTile(Clock &clock, Args args, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_border(clock, m_args.highlighted, this)
{
    const int w = m_args.width;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_args.art) {
        m_args.art->setParent(this);
        m_args.art->setFixedSize(w, w);
        column->addWidget(m_args.art);
    }
    auto *text = new QWidget(this);
    // Rounded up so that a fractional height doesn't cut the last line. sizeHint uses the same
    // rounding and must stay in step, or the grid would be told another height than the tile
    // needs.
    text->setFixedHeight(static_cast<int>(std::ceil(libraryTileTextBlockHeight(m_args.textScale, w))));
    auto *lines = new QVBoxLayout(text);
    lines->setContentsMargins(kTileTextSidePx, kTileTextTopPx, kTileTextSidePx, kTileTextBottomPx);
    lines->setSpacing(0);

    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(4);
    m_title = new ElidedLabel(m_args.title, text);
    m_title->setFont(sizedFont(m_title->font(), kTileTitlePx * m_args.textScale,
                               m_args.highlighted ? QFont::Bold : QFont::DemiBold));
    titleRow->addWidget(m_title, 1);
    if (m_args.unreadDot) {
        m_args.unreadDot->setParent(text);
        titleRow->addWidget(m_args.unreadDot, 0, Qt::AlignVCenter);
    }
    lines->addLayout(titleRow);

    if (w >= kLibraryTileSubtitleMinPx) {
        m_subtitle = secondaryLine(m_args.subtitle, kTileSubtitlePx * m_args.textScale, text);
        lines->addWidget(m_subtitle);
    }
    if (w >= kLibraryTileBottomRowMinPx) {
        m_bottomRow = new QWidget(text);
        auto *row = new QHBoxLayout(m_bottomRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The meta text needs both enough width and a value. Without it a stretch takes its place,
        // so the buttons stay at the right edge.
        if (w >= kLibraryTileMetaMinPx && m_args.meta)
            row->addWidget(secondaryLine(*m_args.meta, kTileMetaPx * m_args.textScale, m_bottomRow), 1);
        else
            row->addStretch(1);
        for (QWidget *button : m_args.trailingButtons) {
            button->setParent(m_bottomRow);
            row->addWidget(button);
        }
        lines->addWidget(m_bottomRow);
    } else {
        // The tile owns the buttons handed to it, so those it can't place are deleted here;
        // clearing the list then leaves no dangling pointers in m_args.
        for (QWidget *button : m_args.trailingButtons)
            delete button; // no room for them
        m_args.trailingButtons.clear();
    }
    // Takes up the spare height of the fixed block, keeping the lines together at the top when
    // some are left out.
    lines->addStretch(1);
    column->addWidget(text);

    // A tile exactly at the threshold has the bottom row and gets no long press. m_longPress is
    // then not set here, and the release handler passes it on as it is.
    if (m_args.onLongPressAt && w < kLibraryTileBottomRowMinPx)
        m_longPress = LongPress::attach(this, clock, m_args.onLongPressAt);
}

QSize LibraryTile::sizeHint() const
{
    return {m_args.width, m_args.width + static_cast<int>(std::ceil(libraryTileTextBlockHeight(m_args.textScale, m_args.width)))};
}

void LibraryTile::setHighlighted(bool highlighted)
{
    if (highlighted == m_args.highlighted)
        return;
    m_args.highlighted = highlighted;
    // The title's weight and the fill switch at once; only the border fades.
    m_title->setFont(sizedFont(m_title->font(), kTileTitlePx * m_args.textScale, highlighted ? QFont::Bold : QFont::DemiBold));
    update();
    m_border.setHighlighted(highlighted);
}

void LibraryTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The highlight tint is translucent and replaces the plain background instead of lying over
    // it, so what is behind the tile shows through.
    if (m_args.highlighted)
        paintLibraryHighlightFill(painter, rect(), palette().color(QPalette::Highlight));
    else
        painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
}

void LibraryTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler marks the event as ignored, so it runs first; called last, it would undo an
    // accept made while handling the tap.
    QWidget::mouseReleaseEvent(event);
    if (isTapRelease(*this, *event, m_longPress) && m_args.onTap)
        runTap(*event, m_args.onTap);
}

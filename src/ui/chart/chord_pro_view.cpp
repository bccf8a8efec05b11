/*
 * Shows a song as a scrollable chart that fits its viewport. Arguments pass through rebuild, which
 * picks the lyric size and makes new content, and then relayout, which places that content, sets
 * the scroll range and hands the canvas a complete frame. Changes that leave text and fonts alone
 * enter at relayout. The hidden built-in scroll bar holds the real position; the overlay bar
 * mirrors it, and the canvas is moved to match.
 */
#include "ui/chart/chord_pro_view.h"

#include "ui/chart/model/chart_text_styles.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

ChordProView::ChordProView(Clock &clock, AppTheme theme, QWidget *parent)
    : QAbstractScrollArea(parent), m_clock(clock), m_theme(std::move(theme)), m_canvas(new ChartCanvas(clock, viewport())),
      m_overlayBar(new QScrollBar(Qt::Vertical, this))
{
    setFrameShape(QFrame::NoFrame);
    // The chart's width must not depend on whether it scrolls: the bar floats over the padding.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    QScrollBar *bar = verticalScrollBar();
    m_overlayBar->hide();
    connect(bar, &QScrollBar::rangeChanged, m_overlayBar, [this](int minimum, int maximum) {
        m_overlayBar->setRange(minimum, maximum);
        m_overlayBar->setPageStep(verticalScrollBar()->pageStep());
        m_overlayBar->setVisible(maximum > 0);
    });
    // The two bars drive each other. This settles because setValue emits nothing when the value is
    // unchanged.
    connect(bar, &QScrollBar::valueChanged, m_overlayBar, &QScrollBar::setValue);
    connect(m_overlayBar, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    rebuild();
}

ChordProView::~ChordProView()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void ChordProView::setArguments(ChordProViewArguments arguments)
{
    m_arguments = std::move(arguments);
    rebuild();
}

void ChordProView::setTheme(AppTheme theme)
{
    // Colours are looked up in relayout, so a new theme can reuse the existing content.
    m_theme = std::move(theme);
    relayout();
}

double ChordProView::lyricSize() const
{
    return m_content->styles().lyricSize;
}

void ChordProView::rebuild()
{
    const ChordProViewArguments &a = m_arguments;
    const double lyricSize = chartLyricSize(a.style, a.fontSize, window()->width());
    QStringList families;
    if (a.fontFamily) {
        // Fallback families count only beside a named family; without one the list stays empty.
        families << *a.fontFamily << a.fontFamilyFallback;
        families.removeAll(QString());
    }
    const ChartSource source{a.song, a.capo, a.declaredCapo, a.showChords, a.showComments, {a.title, a.artist, a.songKey, a.tempo}};
    m_content = std::make_shared<const ChartContent>(source, ChartTextStyles::forLyricSize(lyricSize, families));
    relayout();
}

void ChordProView::relayout()
{
    const QSize area = viewport()->size();
    m_layout = layOutChart(*m_content, QSizeF(area), chartPadding(m_arguments.padding, m_arguments.style), m_flow);
    const int maximum = m_layout.scrollMaximum(area.height());
    QScrollBar *bar = verticalScrollBar();
    // Set before the range, because the rangeChanged handler copies the page step to the overlay
    // bar.
    bar->setPageStep(area.height());
    bar->setSingleStep(int(std::ceil(m_content->styles().lyric.lineHeight)));
    bar->setRange(0, maximum);
    m_canvas->setFrame({m_content, m_layout, chartColorsFor(m_arguments.style, m_theme), m_arguments.highlightLines,
                        m_arguments.onLineInteract, m_arguments.onSectionInteract});
    // The value is read after setRange, which may have clamped it. The canvas spans everything
    // that can scroll into view: a 600 px viewport with maximum 900 gives a height of 1500, and at
    // value 250 its top lies at -250.
    m_canvas->setGeometry(0, -bar->value(), area.width(), area.height() + maximum);
}

void ChordProView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int barWidth = m_overlayBar->sizeHint().width();
    m_overlayBar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_overlayBar->raise();
    // New content is needed only if the default size is in use and the window's width now gives
    // another one; otherwise the same content is placed again.
    if (!m_arguments.style && !m_arguments.fontSize && defaultLyricSizeFor(window()->width()) != lyricSize())
        rebuild();
    else
        relayout();
}

void ChordProView::scrollContentsBy(int, int)
{
    // Uses the absolute value and not the deltas passed in, so the position cannot drift.
    m_canvas->move(0, -verticalScrollBar()->value());
}

void ChordProView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    followWindow();
}

void ChordProView::followWindow()
{
    QWidget *current = window();
    // A view that is its own window needs no filter, since resizeEvent already makes the same
    // check.
    if (current == m_window || current == this)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = current;
    m_window->installEventFilter(this);
}

bool ChordProView::eventFilter(QObject *watched, QEvent *event)
{
    // The default lyric size follows the window's width, which may change without this view's.
    if (watched == m_window && event->type() == QEvent::Resize && !m_arguments.style && !m_arguments.fontSize &&
        defaultLyricSizeFor(m_window->width()) != lyricSize())
        rebuild();
    return QAbstractScrollArea::eventFilter(watched, event);
}

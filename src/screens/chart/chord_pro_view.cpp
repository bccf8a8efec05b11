/*
 * Shows a chart in two stages: rebuild() measures the rows into m_content and ends in relayout(),
 * which places the notes, flows the columns, sets the scroll range and hands a frame to the
 * canvas. Changes that leave the measured rows alone go straight to relayout(). Columns reported
 * through onGeometry() are what the next note placement uses, so a chart with notes may be laid
 * out again after a report. The built-in scroll bar holds the position, and a floating twin
 * mirrors it in both directions.
 */
#include "screens/chart/chord_pro_view.h"

#include "screen_models/chart/chart_text_styles.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

// Leaves out the song, which setArguments() compares by its items. An argument that affects how
// rows are measured has to be compared here, or changing it would only lay out the old rows again.
bool sameChartRows(const ChordProViewArguments &a, const ChordProViewArguments &b)
{
    return a.capo == b.capo && a.declaredCapo == b.declaredCapo && a.showChords == b.showChords && a.showComments == b.showComments &&
           a.style == b.style && a.fontSize == b.fontSize && a.fontFamily == b.fontFamily && a.fontFamilyFallback == b.fontFamilyFallback &&
           a.title == b.title && a.artist == b.artist && a.songKey == b.songKey && a.tempo == b.tempo;
}

ChordProView::ChordProView(Clock &clock, AppTheme theme, QWidget *parent)
    : QAbstractScrollArea(parent), m_clock(clock), m_theme(std::move(theme)),
      m_reveal(clock, m_openNoteId, [this] { return isVisible(); }), m_canvas(new ChartCanvas(clock, viewport())),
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
    connect(bar, &QScrollBar::valueChanged, m_overlayBar, &QScrollBar::setValue);
    // The two bars drive each other without looping, because setValue() emits valueChanged only
    // when the value really changes.
    connect(m_overlayBar, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    // Scrolling closes the open note card; a new layout's own range change does not.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!m_laying)
            m_openNoteId.set(std::nullopt);
    });
    // Gives m_content its first value; lyricSize(), and through it setArguments() and
    // resizeEvent(), dereference it without a check.
    rebuild();
}

ChordProView::~ChordProView()
{
    // m_window is a QPointer, so it is null here if the window has already been destroyed.
    if (m_window)
        m_window->removeEventFilter(this);
    m_reveal.disarm();
}

void ChordProView::setArguments(ChordProViewArguments arguments)
{
    const bool songChanged = arguments.song.items() != m_arguments.song.items();
    if (songChanged || !arguments.notes)
        m_openNoteId.set(std::nullopt);
    m_reveal.setRequest(arguments.revealNote);
    // New notes, a highlight or callbacks change the layout, not the measured rows.
    const bool sameContent = !songChanged && sameChartRows(arguments, m_arguments) &&
                             chartLyricSize(arguments.style, arguments.fontSize, window()->width()) == lyricSize();
    // The comparisons above need the old arguments, so the new ones are moved in only after them.
    m_arguments = std::move(arguments);
    if (sameContent)
        relayout();
    else
        rebuild();
}

void ChordProView::setTheme(AppTheme theme)
{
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
        families << *a.fontFamily << a.fontFamilyFallback;
        families.removeAll(QString());
    }
    const ChartSource source{a.song, a.capo, a.declaredCapo, a.showChords, a.showComments, {a.title, a.artist, a.songKey, a.tempo}};
    // The same styles (size, families and screen resolution alike) keep the widths they measured.
    const bool sameStyles = m_content && m_content->styles().lyricSize == lyricSize && m_content->styles().lyric.font == chartFont(families, lyricSize);
    ChartTextStyles styles = sameStyles ? m_content->styles() : ChartTextStyles::forLyricSize(lyricSize, families);
    m_content = std::make_shared<const ChartContent>(source, std::move(styles));
    relayout();
}

void ChordProView::relayout()
{
    ++m_layoutCount;
    const QSize area = viewport()->size();
    const QMarginsF padding = chartPadding(m_arguments.padding, m_arguments.style);
    // A viewport 800 wide with 16 of padding on either side leaves 768; padding wider than the
    // viewport gives 0, not a negative width.
    const double chartWidth = std::max(0.0, area.width() - padding.left() - padding.right());
    double aboveFlow = 0;
    double belowFlow = 0;
    std::vector<double> reservations;
    // Notes come before the flow, because the columns must leave room for the reservations and for
    // the heights above and below that this call fills in.
    std::optional<ChartNotes> notes = placeNotes(chartWidth, aboveFlow, belowFlow, reservations);
    m_layout = layOutChart(*m_content, QSizeF(area), padding, m_flow, std::move(reservations), aboveFlow, belowFlow);
    const int maximum = m_layout.scrollMaximum(area.height());
    QScrollBar *bar = verticalScrollBar();
    // A shorter range can cut the bar's value, say from 500 to a new maximum of 300, and that
    // emits valueChanged. The flag keeps the handler from taking it for the user scrolling and
    // closing the open note card.
    m_laying = true;
    // Set before the range, since the rangeChanged handler copies the page step to the floating
    // bar.
    bar->setPageStep(area.height());
    bar->setSingleStep(int(std::ceil(m_content->styles().lyric.lineHeight)));
    bar->setRange(0, maximum);
    m_laying = false;
    m_canvas->setFrame({m_content, m_layout, chartColorsFor(m_arguments.style, m_theme), m_theme, m_arguments.highlightLines,
                        m_arguments.onLineInteract, m_arguments.onSectionInteract, std::move(notes)});
    // The canvas is as tall as everything that can be scrolled to: a 600 high viewport with a
    // maximum of 400 gives 1000, and a bar value of 150 puts its top at -150.
    m_canvas->setGeometry(0, -bar->value(), area.width(), area.height() + maximum);
}

std::optional<ChartNotes> ChordProView::placeNotes(double chartWidth, double &aboveFlow, double &belowFlow,
                                                   std::vector<double> &reservations)
{
    // Without notes the output parameters stay as the caller set them, zero heights and no
    // reservations, and the flow's callback is cleared.
    if (!m_arguments.notes) {
        m_flow.setOnGeometry({});
        m_canvas->setNoteBlocks({}, {}, {}, m_theme, chartWidth);
        return std::nullopt;
    }
    m_flow.setOnGeometry([this](const ChartFlowGeometry &geometry) { onGeometry(geometry); });
    const NoteBuckets buckets(*m_arguments.notes, m_content->rows());
    const NoteTextStyles styles = NoteTextStyles::forLabelSize(noteLabelSizeFor(lyricSize()));
    // Columns reported for another width place nothing: the report of this layout brings the real ones.
    std::optional<ChartFlowGeometry> geometry = m_geometry;
    if (geometry && geometry->availableWidth != chartWidth)
        geometry.reset();
    // A placement by the fallback width is provisional: a reveal waits for the real columns, which
    // may show the note as a margin card instead of a pin.
    NoteReveal *reveal = geometry ? &m_reveal : nullptr;
    ChartNotes notes{ChartNoteLayer(*m_content, buckets, styles, chartWidth, std::move(geometry)).plan(), m_arguments.onEditNote,
                     m_arguments.authorLabelOf, styles.labelSize, &m_openNoteId, reveal};
    std::tie(aboveFlow, belowFlow) = m_canvas->setNoteBlocks(buckets.songNotes(), buckets.unanchoredNotes(), notes, m_theme, chartWidth);
    // Copied, not moved, because the plan still travels to the canvas inside the returned notes.
    reservations = notes.plan.reservations;
    return notes;
}

void ChordProView::onGeometry(const ChartFlowGeometry &geometry)
{
    // Ends the cycle of layout and report: a layout that yields the same columns stops here
    // instead of starting another one.
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    if (m_arguments.notes)
        relayout();
}

void ChordProView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int barWidth = m_overlayBar->sizeHint().width();
    m_overlayBar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_overlayBar->raise();
    // The default lyric size depends on the window's width and applies only when neither a style
    // nor a font size is set. Otherwise the measured rows stay valid and just the area has
    // changed.
    if (!m_arguments.style && !m_arguments.fontSize && defaultLyricSizeFor(window()->width()) != lyricSize())
        rebuild();
    else
        relayout();
}

void ChordProView::scrollContentsBy(int, int)
{
    // The deltas are ignored; the canvas is placed from the bar's value, the same way relayout()
    // places it.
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
    // A view that is its own window needs no filter, since resizeEvent() already sees that
    // window's size change.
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

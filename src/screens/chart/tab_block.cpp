/*
 * Draws one block of tablature and lets a staff that is too wide be panned. setContent() shapes
 * the lines into text layouts and placeInRow() supplies the column width; from these fitStaff()
 * derives the scale, staff size and pan range that painting and the mouse handlers rely on. A
 * press goes to m_gesture and, on a faded staff, also arms a drag. Once the drag passes the slop
 * it cancels the gesture, so a press that has become a pan does not also act.
 */
#include "screens/chart/tab_block.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <cmath>

namespace {

std::chrono::milliseconds pressAndHoldInterval()
{
    return std::chrono::milliseconds(QGuiApplication::styleHints()->mousePressAndHoldInterval());
}

double dragSlop()
{
    return QGuiApplication::styleHints()->startDragDistance();
}

} // namespace

TabBlock::TabBlock(Clock &clock, QWidget *parent) : QWidget(parent), m_gesture(clock, pressAndHoldInterval(), dragSlop())
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Panning moves nothing but the staff, so just that strip is repainted, grown by the same
    // overhang that paintStaff() clips to.
    m_pan.setOnOffsetChanged([this] { update(staffRect().adjusted(0, -kClipOverhangPx, 0, kClipOverhangPx).toAlignedRect()); });
    m_pan.setOnPannableChanged([this] {
        m_faded = m_pan.pannable();
        update();
    });
}

void TabBlock::setContent(Content content)
{
    m_content = std::move(content);
    m_caption = tabCaptionStyle(m_content->color, m_content->fontSize);
    m_captionAscent = QFontMetricsF(m_caption.font).ascent();
    buildInk();
    // Before the first placeInRow() there is no column width to fit the staff to; that call does
    // the fitting then.
    if (m_columnWidth > 0)
        fitStaff();
    update();
}

void TabBlock::placeInRow(QPointF topLeft, double width)
{
    // The width is not remembered without content, so setContent() has to come before the
    // placement that is meant to count.
    if (!m_content)
        return;
    const TabBlockMetrics &metrics = m_content->metrics;
    m_columnWidth = width;
    // A narrow block does not stretch: 300 of natural width in a column of 500 stays 300.
    const double blockWidth = std::min(metrics.naturalWidth(), width);
    setGeometry(QRectF(topLeft, QSizeF(blockWidth, metrics.heightForWidth(width))).toAlignedRect());
    fitStaff();
}

QRectF TabBlock::captionRect() const
{
    if (!m_content)
        return {};
    const TabBlockMetrics &metrics = m_content->metrics;
    return QRectF(TabBlockMetrics::kPaddingXPx, TabBlockMetrics::kOuterPaddingPx + TabBlockMetrics::kPaddingYPx,
                  metrics.captionWidth(), metrics.captionHeight());
}

QRectF TabBlock::staffRect() const
{
    if (!m_content || m_content->metrics.lines().isEmpty())
        return {};
    const QRectF caption = captionRect();
    return QRectF(caption.left(), caption.bottom() + TabBlockMetrics::kCaptionGapPx, m_staffSize.width(), m_staffSize.height());
}

void TabBlock::fitStaff()
{
    if (!m_content)
        return;
    const QSizeF natural = m_content->metrics.staffNaturalSize();
    const double room = TabBlockMetrics::staffRoom(m_columnWidth);
    m_scale = tabScaleFor(room, natural.width());
    m_staffSize = tabFitSize(natural, room);
    // The range is whatever the scaled staff has beyond its visible width: 1000 at scale 0.55 is
    // 550, so a visible width of 400 leaves 150 to pan.
    m_pan.setMax(natural.width() * m_scale - m_staffSize.width());
}

void TabBlock::buildInk()
{
    const QStringList &lines = m_content->metrics.lines();
    // Skips the shaping when text, colour and font are unchanged. The font is read back from the
    // first layout, as the lines share one.
    if (lines == m_inkLines && m_content->color == m_inkColor && m_ink.size() == std::size_t(lines.size()) &&
        (m_ink.empty() || m_ink.front()->font() == m_content->tab.font))
        return;
    m_inkLines = lines;
    m_inkColor = m_content->color;
    m_ink.clear();
    for (const QString &line : lines) {
        auto layout = std::make_unique<QTextLayout>(line, m_content->tab.font);
        QList<QTextLayout::FormatRange> formats;
        for (const TabInkRun &run : tabInkSpan(line, m_content->color)) {
            QTextCharFormat format;
            format.setForeground(run.color.value_or(m_content->color));
            formats.append({run.start, run.length, format});
        }
        layout->setFormats(formats);
        QTextOption option;
        // Without wrapping the single createLine() takes the whole text, which is why paintStaff()
        // can draw lineAt(0) alone.
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        layout->createLine();
        layout->endLayout();
        m_ink.push_back(std::move(layout));
    }
}

void TabBlock::paintEvent(QPaintEvent *)
{
    if (!m_content)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = m_content->color;
    background.setAlphaF(float(background.alphaF() * kBackgroundOpacity));
    const QRectF block = QRectF(rect()).adjusted(0, TabBlockMetrics::kOuterPaddingPx, 0, -TabBlockMetrics::kOuterPaddingPx);
    QPainterPath path;
    path.addRoundedRect(block, kCornerRadiusPx, kCornerRadiusPx);
    painter.fillPath(path, background);

    painter.setFont(m_caption.font);
    painter.setPen(m_caption.color);
    const QRectF captionBox = captionRect();
    // drawText() with a point expects the baseline, so the ascent is added to the caption's top.
    painter.drawText(QPointF(captionBox.left(), captionBox.top() + m_captionAscent), m_content->metrics.captionText());

    // paintStaff() divides by the number of lines, so it must not run without any.
    if (!m_ink.empty())
        paintStaff(painter);
}

void TabBlock::paintStaff(QPainter &painter) const
{
    const QRectF staff = staffRect();
    const double lineHeight = m_content->metrics.staffNaturalSize().height() / double(m_ink.size());
    const QFontMetricsF &metrics = m_content->tab.metrics;
    // Every line exactly one tab size high, the glyphs standing in it as a strut places them.
    const double baseline = lineHeight * metrics.ascent() / (metrics.ascent() + metrics.descent());
    auto drawInk = [&](QPainter &target, QPointF origin) {
        // Translating before scaling keeps the pan offset in widget pixels, while the lines below
        // are placed in unscaled staff units.
        target.translate(origin.x() - m_pan.offset(), origin.y());
        target.scale(m_scale, m_scale);
        for (std::size_t i = 0; i < m_ink.size(); ++i) {
            const QTextLine line = m_ink[i]->lineAt(0);
            m_ink[i]->draw(&target, QPointF(0, double(i) * lineHeight + baseline - line.ascent()));
        }
    };
    if (!m_pan.pannable()) {
        painter.save();
        drawInk(painter, staff.topLeft());
        painter.restore();
        return;
    }
    const QRectF clip = staff.adjusted(0, -kClipOverhangPx, 0, kClipOverhangPx);
    // The range can already allow panning while m_faded still lags behind; until it catches up the
    // staff is clipped with hard edges.
    if (!m_faded) {
        painter.save();
        painter.setClipRect(clip);
        drawInk(painter, staff.topLeft());
        painter.restore();
        return;
    }
    // The staff goes into a layer whose opacity the fade then shapes.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels to stay sharp: a clip of 400 by 116 at ratio 2 needs 800 by 232.
    QImage layer((clip.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter ink(&layer);
        ink.setRenderHints(painter.renderHints());
        drawInk(ink, QPointF(0, kClipOverhangPx));
        // The fade belongs to the visible edges, so the pan and scale of the ink must be undone
        // first. DestinationIn then keeps the ink in proportion to the shader's alpha.
        ink.resetTransform();
        ink.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        ink.fillRect(QRectF(QPointF(), clip.size()), m_pan.fadeShader(QRectF(QPointF(), clip.size())));
    }
    painter.drawImage(clip.topLeft(), layer);
}

void TabBlock::mousePressEvent(QMouseEvent *event)
{
    if (!m_content)
        return;
    const QPointF position = event->position();
    // Without a caption action, a press on the caption falls back to the block's own.
    const bool onCaption = m_content->onCaption && captionRect().contains(position);
    m_gesture.press(event->button(), event->globalPosition(), onCaption ? m_content->onCaption : m_content->onInteract);
    m_panning = false;
    m_dragLastX.reset();
    if (event->button() == Qt::LeftButton && m_faded && staffRect().contains(position)) {
        m_dragStartX = position.x();
        m_dragLastX = position.x();
    }
    event->accept();
}

void TabBlock::mouseMoveEvent(QMouseEvent *event)
{
    const double x = event->position().x();
    if (m_dragLastX && !m_panning && std::abs(x - m_dragStartX) > dragSlop()) {
        m_panning = true;
        m_gesture.cancel();
    }
    if (m_panning) {
        // m_dragLastX still holds the press position on the first step, so the slop is not lost:
        // pressing at 100 and passing the slop at 112 pans by 12.
        m_pan.panBy(x - *m_dragLastX);
        m_dragLastX = x;
    }
    m_gesture.move(event->globalPosition());
}

void TabBlock::mouseReleaseEvent(QMouseEvent *event)
{
    m_panning = false;
    m_dragLastX.reset();
    m_gesture.release(event->button(), event->globalPosition()); // last: the action may end this block
}

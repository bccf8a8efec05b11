/*
 * Draws a row highlight in two layers: the fill is painted by the row widget itself and so lies
 * beneath its child, while the border is a separate widget stacked above. The border asks a
 * callback at paint time whether to show, so a change of highlight or list focus must call
 * update() on it.
 */
#include "ui/library/tiles/library_row_highlight.h"

#include "ui/lists/list_focus.h"

#include <QPainter>
#include <QVBoxLayout>

void paintLibraryHighlightFill(QPainter &painter, const QRectF &rect, const QColor &primary)
{
    QColor tint = primary;
    tint.setAlphaF(static_cast<float>(LibraryRowHighlight::kFillOpacity));
    painter.fillRect(rect, tint);
}

// The parent must not be null: the border filters its events to follow its size and stay on top.
HighlightBorder::HighlightBorder(std::function<bool()> shows, QWidget *parent) : QWidget(parent), m_shows(std::move(shows))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    raise();
}

bool HighlightBorder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    } else if (event->type() == QEvent::ChildAdded) {
        raise(); // stays over children added later
    }
    return QWidget::eventFilter(watched, event);
}

void HighlightBorder::paintEvent(QPaintEvent *)
{
    if (!m_shows())
        return;
    QPainter painter(this);
    // A pen stroke is centred on its line, so insetting by half the width keeps it inside the
    // widget: at 2 px, a 100 x 40 row draws the rectangle at (1, 1) sized 98 x 38.
    const qreal half = LibraryRowHighlight::kBorderPx / 2.0;
    painter.setPen(QPen(palette().color(QPalette::Highlight), LibraryRowHighlight::kBorderPx));
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

LibraryRowHighlight::LibraryRowHighlight(bool highlighted, QWidget *child, QWidget *parent)
    : QWidget(parent), m_highlighted(highlighted)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Created after the child is in the layout, so it stacks above it, and before the focus watch,
    // whose callback uses m_border.
    m_border = new HighlightBorder([this] { return showsBorder(); }, this);
    ListFocusBuilder::watch(this, [this](bool listHasFocus) {
        m_listHasFocus = listHasFocus;
        m_border->update();
    });
}

void LibraryRowHighlight::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
    m_border->update();
}

void LibraryRowHighlight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_highlighted)
        paintLibraryHighlightFill(painter, rect(), palette().color(QPalette::Highlight));
}

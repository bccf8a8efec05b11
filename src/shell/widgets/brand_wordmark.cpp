/*
 * Draws the wordmark image for the current theme at a size that follows the window's width. load
 * picks the image by palette and calls fit, which sets the fixed size; showing the widget or
 * resizing its window calls fit again. The window is watched through an event filter, installed on
 * show because a widget can be moved to another window after construction.
 */
#include "shell/widgets/brand_wordmark.h"

#include "shell/widgets/bundled_png.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

BrandWordmark::BrandWordmark(int maxWidth, const QString &semanticLabel, QWidget *parent)
    : QWidget(parent), m_maxWidth(maxWidth)
{
    setAccessibleName(semanticLabel);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    load();
}

QString BrandWordmark::assetPath(bool darkTheme)
{
    return darkTheme ? QStringLiteral(":/assets/branding/wordmark-dark.png") : QStringLiteral(":/assets/branding/wordmark-light.png");
}

int BrandWordmark::widthFor(int windowWidth, int maxWidth)
{
    return std::min(maxWidth, static_cast<int>(std::lround(windowWidth * kWindowShare)));
}

void BrandWordmark::load()
{
    // Lightness runs from 0 to 255, so a window colour in the darker half selects the image for
    // dark themes.
    m_dark = palette().color(QPalette::Window).lightness() < 128;
    m_image = bundledPng(assetPath(m_dark));
    fit();
}

void BrandWordmark::fit()
{
    // Without a parent the widget is its own window, and its width would depend on itself; the
    // maximum stands in as the window width.
    const int windowWidth = window() != this ? window()->width() : m_maxWidth;
    const int width = widthFor(windowWidth, m_maxWidth);
    // The height keeps the image's proportions: an 800 by 200 image shown 320 wide gets 80. A null
    // image gives 0 and avoids dividing by its zero width.
    const int height = m_image.isNull() ? 0 : static_cast<int>(std::lround(width * qreal(m_image.height()) / m_image.width()));
    setFixedSize(width, height);
    update();
}

QSize BrandWordmark::sizeHint() const
{
    return size();
}

void BrandWordmark::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On a move to another window the filter moves too, so the old window's resizes no longer
    // change the size here.
    if (m_window != window()) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
    fit();
}

bool BrandWordmark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        fit();
    // The event is only observed; returning true would keep the resize from the window itself.
    return false;
}

void BrandWordmark::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        load(); // the other image for a theme of the other brightness
}

void BrandWordmark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_image);
}

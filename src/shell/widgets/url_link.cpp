/*
 * A text link on top of QAbstractButton, which supplies mouse and keyboard clicks, while this
 * class measures and paints the text and opens the URL when clicked.
 */
#include "shell/widgets/url_link.h"

#include "shell/desktop/external_links.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/sized_font.h"

#include <QPainter>

UrlLink::UrlLink(ExternalLinks &links, const QString &label, const QUrl &url, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent), m_url(url)
{
    setText(label);
    setFont(sizedFont(font(), kDefaultFontPx));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ShortcutTooltip::attach(this, tooltip);
    // The links service is captured by reference and must outlive this widget.
    connect(this, &QAbstractButton::clicked, this, [this, &links] { links.launchExternalUrl(this, m_url); });
}

QSize UrlLink::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // With the fixed size policy, layouts give the link exactly this size.
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

void UrlLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Link));
    QFont shown = font();
    // The underline goes on a copy, as changing the widget's own font while painting would ask for
    // another repaint.
    shown.setUnderline(hasFocus() || underMouse());
    painter.setFont(shown);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void UrlLink::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // The underline depends on the focus, so it needs a repaint here and on focus loss.
    update();
}

void UrlLink::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

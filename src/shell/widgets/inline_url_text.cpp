#include "shell/widgets/inline_url_text.h"

#include "shell/desktop/external_links.h"
#include "shell/keyboard/shortcut_tooltip.h"

#include <QEvent>

InlineUrlText::InlineUrlText(ExternalLinks &links, const QString &text, const QString &linkText, const QUrl &url,
                             const QString &tooltip, QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    const qsizetype at = linkText.isEmpty() ? -1 : text.indexOf(linkText);
    m_hasLink = at >= 0;
    if (!m_hasLink) {
        setTextFormat(Qt::PlainText);
        setText(text);
        return;
    }
    m_before = text.left(at);
    m_linkText = linkText;
    m_after = text.mid(at + linkText.size());
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setOpenExternalLinks(false);
    showLink();
    connect(this, &QLabel::linkActivated, this, [this, &links, url] { links.launchExternalUrl(this, url); });
    if (tooltip.isEmpty())
        return;
    ShortcutTooltip::attach(this, tooltip);
    connect(this, &QLabel::linkHovered, this, [this](const QString &link) { m_overLink = !link.isEmpty(); });
    installEventFilter(this); // after the tooltip's, so it is asked first
}

void InlineUrlText::showLink()
{
    // The anchor's own target is never followed; a click opens the url through the guarded door.
    const QString colour = palette().color(QPalette::Link).name();
    setText(m_before.toHtmlEscaped() + QStringLiteral("<a href=\"#link\" style=\"color:") + colour
            + QStringLiteral("; text-decoration: underline;\">") + m_linkText.toHtmlEscaped() + QStringLiteral("</a>")
            + m_after.toHtmlEscaped());
}

void InlineUrlText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_hasLink)
        showLink(); // a new theme's link accent
}

bool InlineUrlText::eventFilter(QObject *watched, QEvent *event)
{
    // The tooltip belongs to the link: away from it, the tooltip's show request goes no further.
    if (watched == this && event->type() == QEvent::ToolTip && !m_overLink)
        return true;
    return QLabel::eventFilter(watched, event);
}

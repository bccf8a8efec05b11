/*
 * Shows or hides a download button by following the update controller's state for as long as the
 * icon exists. The constructor subscribes and then applies the current state once, and a click
 * opens the page held in the shared notices, which must outlive the icon.
 */
#include "shell/updates/update_indicator_icon.h"

#include "settings/updates/update_checks.h"
#include "shell/desktop/external_links.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/updates/update_notices.h"

#include <QEvent>

UpdateIndicatorIcon::UpdateIndicatorIcon(UpdateNotices &notices, QWidget *parent)
    : IconButton(LucideGlyph::download, kTopNavIconButtonStyle, parent), m_notices(notices)
{
    setObjectName(QStringLiteral("updateIndicator"));
    setIconColor(palette().color(QPalette::Highlight));
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_notices.links.launchExternalUrl(this, m_notices.downloadPage); });
    m_notices.checks.controller.state().subscribe(this, [this](const UpdateCheckState &) { follow(); });
    // The check may have ended before this icon was built, so the present state is applied here
    // rather than waiting for the next change.
    follow();
}

void UpdateIndicatorIcon::follow()
{
    const std::optional<QString> &latest = m_notices.checks.controller.state().value().latestVersion;
    setVisible(latest.has_value());
    // Later state changes come through here again; finding the existing tooltip prevents a second
    // one, and its text stays as first made.
    if (latest && !findChild<ShortcutTooltip *>())
        ShortcutTooltip::attach(this, QStringLiteral("Update available - v") + *latest);
}

void UpdateIndicatorIcon::changeEvent(QEvent *event)
{
    IconButton::changeEvent(event);
    // The primary colour of the theme in force.
    if (event->type() == QEvent::PaletteChange)
        setIconColor(palette().color(QPalette::Highlight));
}

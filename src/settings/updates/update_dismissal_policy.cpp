/*
 * Decides on the dialog by comparing versions as numbers but the dismissal as text.
 */
#include "settings/updates/update_dismissal_policy.h"

#include "settings/updates/versions.h"

bool UpdateDismissalPolicy::isStale(const std::optional<QString> &dismissedAt, const QString &running)
{
    // No dismissal differs from any running version too; "1.2" and "1.2.0" differ here although
    // they order as equal.
    return dismissedAt != running;
}

bool UpdateDismissalPolicy::shouldShowDialog(const std::optional<QString> &dismissedAt, const QString &running,
                                             const QString &latest)
{
    if (!isNewerVersion(latest, running))
        return false;
    return !dismissedAt || isStale(dismissedAt, running);
}

#pragma once

#include <QString>
#include <optional>

// Whether the update dialog comes up. A dismissal holds only for the version that was running when
// the user ticked "don't warn me": after any change of the installed version it comes back while
// a newer version exists.
namespace UpdateDismissalPolicy {

// Whether the stored dismissal is for another running version than this one (exact text).
bool isStale(const std::optional<QString> &dismissedAt, const QString &running);

// Only when latest is newer than running: true without a dismissal, else when it is stale.
bool shouldShowDialog(const std::optional<QString> &dismissedAt, const QString &running, const QString &latest);

} // namespace UpdateDismissalPolicy

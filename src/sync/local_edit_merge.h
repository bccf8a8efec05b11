#pragma once

#include "common/json.h"

#include <QString>

// Merges a song the user edited into the row as it is now: the fields the user changed since
// `before` take the edited values, the others keep the current ones, so changes that arrived
// while the editor was open survive. When the user changed the chart or the deleted flag as work,
// "updatedBy" and "chartUpdatedAt" come from the edit; otherwise both, like "updatedAt", stay.
Json mergeLocalEdit(const Json &before, const Json &current, const Json &edited);

// Carries a key or tempo directive changed elsewhere into the merged chart when the user left
// that directive alone (the merged chart still holds the before value).
QString mergeFieldDirectives(const QString &beforeChart, const QString &currentChart, const QString &mergedChart);

#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The chord-quality vocabulary: a written suffix maps onto one of 31 canonical qualities, each with
// its intervals (semitones above the root, ascending), a spoken name and a preferred spelling.

// The canonical quality of a written suffix, or nothing when the suffix is not recognised.
std::optional<QString> normalizeQuality(const QString &suffix);

// The 31 canonical qualities in their fixed order.
const QStringList &canonicalQualities();

// Each takes a canonical quality or any written suffix; nothing when the suffix does not normalise.
// The intervals live in a static table; null when the suffix does not normalise.
const std::vector<int> *intervalsFor(const QString &quality);
std::optional<QString> qualityDisplayName(const QString &quality);
std::optional<QString> preferredQualitySpelling(const QString &quality);

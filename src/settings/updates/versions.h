#pragma once

#include <QString>
#include <optional>

// Orders two versions, texts of parts separated by "." (1.4.2): positive when a is newer, negative
// when b is, 0 when they are the same. Each version is trimmed; each part reads as a base-10
// integer with an optional sign, and a part that is no such number, or does not fit in 64 bits,
// counts as 0, as does a missing part. So 1.2 = 1.2.0, 1.10 > 1.9 and 1.2.x = 1.2.0.
int compareVersions(const QString &a, const QString &b);

// Whether a is newer than b.
bool isNewerVersion(const QString &a, const QString &b);

// Whether the running version lies below the minimum; never for a blank running version or a
// minimum that is none or blank.
bool isBelowMinimumVersion(const QString &running, const std::optional<QString> &minimum);

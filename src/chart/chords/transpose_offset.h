#pragma once

#include <QString>
#include <optional>

// The semitones, in -5..+6, that move a chart written in one key to another (a tritone is +6).
// 0 when either key is missing or has no recognisable root note.
int signedTransposeOffset(const std::optional<QString> &fromKey, const std::optional<QString> &toKey);

#pragma once

#include <QString>
#include <optional>

// Who sees a note: every member of its band, or only its owner.
enum class NoteVisibility { Band, Private };

// Stored and exchanged by name: "band", "private".
QString noteVisibilityName(NoteVisibility visibility);
std::optional<NoteVisibility> noteVisibilityFromName(const QString &name);

/*
 * Translates note visibility to its stored name and back; matching is exact, so "Band" with a
 * capital gives no value.
 */
#include "records/note_visibility.h"

QString noteVisibilityName(NoteVisibility visibility)
{
    return visibility == NoteVisibility::Band ? QStringLiteral("band") : QStringLiteral("private");
}

std::optional<NoteVisibility> noteVisibilityFromName(const QString &name)
{
    if (name == QLatin1String("band"))
        return NoteVisibility::Band;
    if (name == QLatin1String("private"))
        return NoteVisibility::Private;
    return std::nullopt;
}

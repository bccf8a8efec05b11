/*
 * Tests for a trailing " -" first, then cuts at the last " - " that has something before it.
 */
#include "chart/convert/title_and_artist.h"

TitleAndArtist titleAndArtistFromName(const QString &name)
{
    if (name.endsWith(QStringLiteral(" -")))
        return {name.chopped(2), QString()};
    const qsizetype separator = name.lastIndexOf(QStringLiteral(" - "));
    if (separator <= 0)
        return {name, QString()};
    return {name.left(separator), name.mid(separator + 3)};
}

/*
 * Turns free text into a file name and then makes that name unique. uniqueFilename cleans the base
 * before it appends number and extension, so the trimming can't cut into either of them.
 */
#include "print/export/export_filename.h"

#include "common/text.h"

namespace {

bool isReserved(QChar c)
{
    static const QString kReserved = QStringLiteral("<>:\"/\\|?*");
    return c.unicode() < 0x20 || kReserved.contains(c);
}

} // namespace

QString sanitizeFilename(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe) {
        if (isReserved(c))
            c = u'_';
    }
    safe = trimText(safe);
    // Each cut can expose the other character: "Set. ." loses a dot, then a space, then a dot.
    while (safe.endsWith(u'.') || safe.endsWith(u' '))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("Untitled") : safe;
}

QString uniqueFilename(const QString &base, const QSet<QString> &taken, const QString &extension)
{
    QSet<QString> lowerTaken;
    for (const QString &name : taken)
        lowerTaken.insert(toLowerText(name));
    const QString name = sanitizeFilename(base);
    QString candidate = name + extension;
    // Numbering starts at 2 because the plain name counts as the first: with "Song.cho" and "song
    // (2).CHO" taken, "Song" becomes "Song (3).cho".
    for (int n = 2; lowerTaken.contains(toLowerText(candidate)); ++n)
        candidate = name + QStringLiteral(" (") + QString::number(n) + u')' + extension;
    return candidate;
}

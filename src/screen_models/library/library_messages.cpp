/*
 * Puts together English sentences from counts and names, keeping no state; the messages that carry
 * a count share one plural helper.
 */
#include "screen_models/library/library_messages.h"

#include "common/text.h"

namespace {

QString counted(int count, const QString &noun)
{
    // Only 1 drops the "s", so 0 gives "0 songs" and 2 gives "2 songs"; the noun must be one that
    // takes a plain "s".
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString sampleSongsAddedMessage(int count, const QString &bandName)
{
    if (count == 0)
        return QStringLiteral("Sample songs are already in your library");
    // Joined with + instead of arg(), so a band name holding "%1" comes out as typed.
    return QStringLiteral("Added ") + counted(count, QStringLiteral("sample song")) + QStringLiteral(" to ") + bandName
           + QStringLiteral(" - yours to edit or delete");
}

QString songsExportedMessage(int songs, const QString &bandName, int lostImages)
{
    QString message = QStringLiteral("Exported ") + counted(songs, QStringLiteral("song")) + QStringLiteral(" from ") + bandName;
    if (lostImages > 0)
        message += QStringLiteral(" (") + counted(lostImages, QStringLiteral("image")) + QStringLiteral(" couldn't be included)");
    return message;
}

QString addedToSetlistMessage(const QString &title, const QString &setlistName)
{
    return QStringLiteral("Added ") + quotedText(title) + QStringLiteral(" to ") + quotedText(setlistName);
}

QString couldNotAddToSetlistMessage(const QString &title, const QString &setlistName)
{
    return QStringLiteral("Couldn't add ") + quotedText(title) + QStringLiteral(" to ") + quotedText(setlistName) + QLatin1Char('.');
}

/*
 * Caches display names by uid: missing tells which to fetch, store fills the cache, and labelOf
 * reads it.
 */
#include "screen_models/notes/note_author_names.h"

#include <QRegularExpression>

QSet<QString> NoteAuthorNames::missing(const std::vector<ResolvedNote> &notes) const
{
    QSet<QString> ids;
    for (const ResolvedNote &resolved : notes) {
        const QString &author = resolved.note.memberId();
        // Tests for an entry, not for text, so a member stored with a blank name is not asked for
        // again.
        if (!resolved.isOwn && resolved.isBandNote() && !m_names.contains(author))
            ids.insert(author);
    }
    return ids;
}

bool NoteAuthorNames::store(const std::vector<BandMemberInfo> &roster, const QSet<QString> &wanted)
{
    const bool namesOne = std::any_of(roster.begin(), roster.end(), [&wanted](const BandMemberInfo &member) {
        return wanted.contains(member.uid());
    });
    if (!namesOne)
        return false;
    // insert replaces an existing entry, so a later roster updates changed names.
    for (const BandMemberInfo &member : roster)
        m_names.insert(member.uid(), member.displayName());
    return true;
}

std::optional<QString> NoteAuthorNames::labelOf(const ResolvedNote &note) const
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // An unknown uid yields an empty string, which splits into no words, just like a blank name.
    const QStringList words = m_names.value(note.note.memberId()).split(whitespace, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    return words.first();
}

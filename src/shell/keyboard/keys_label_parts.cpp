/*
 * Parses a keys text into an ordered list of key parts and notes. parseKeysLabel cuts off a
 * trailing note in parentheses, splits the rest at its separators, and has keysOf break each piece
 * into key names. A separator note is added only together with the keys after it, which lets
 * KeyCapsLabel tell it from the trailing note.
 */
#include "shell/keyboard/keys_label_parts.h"

#include <QRegularExpression>

namespace {

QStringList keysOf(const QString &alternative)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QStringList keys;
    // "Ctrl+F" gives "Ctrl" and "F"; "Shift +" gives "Shift" and "+".
    for (const QString &token : alternative.trimmed().split(whiteSpace, Qt::SkipEmptyParts)) {
        // A lone "+" is a key; inside a longer token it joins keys.
        if (token.size() >= 2 && token.contains(QLatin1Char('+')))
            keys += token.split(QLatin1Char('+'), Qt::SkipEmptyParts);
        else
            keys += token;
    }
    return keys;
}

KeysLabelPart notePart(const QString &text)
{
    KeysLabelPart part;
    part.kind = KeysLabelPart::Kind::Note;
    part.note = text;
    return part;
}

} // namespace

std::vector<KeysLabelPart> parseKeysLabel(const QString &keysLabel)
{
    static const QRegularExpression trailingNote(QStringLiteral("\\s*\\((.+)\\)$"));
    // "or" and "/" separate only with white space on both sides, so the "/" that ends "Ctrl+F or
    // /" remains a key. A comma needs none.
    static const QRegularExpression separator(QStringLiteral("\\s+or\\s+|\\s*,\\s*|\\s+/\\s+"));

    QString text = keysLabel;
    QString note;
    const QRegularExpressionMatch noteMatch = trailingNote.match(text);
    if (noteMatch.hasMatch()) {
        note = noteMatch.captured(1);
        // The match begins at the white space before the parenthesis, so "F8 (hold)" leaves "F8".
        text.truncate(noteMatch.capturedStart());
    }

    std::vector<KeysLabelPart> parts;
    QString pendingSeparator;
    qsizetype start = 0;
    auto addAlternative = [&](const QString &alternative) {
        // An empty piece adds neither keys nor a note, so a leading separator vanishes and only
        // the last of several in a row is kept.
        if (alternative.trimmed().isEmpty())
            return;
        if (!parts.empty())
            parts.push_back(notePart(pendingSeparator));
        KeysLabelPart keys;
        keys.keys = keysOf(alternative);
        parts.push_back(keys);
    };
    auto matches = separator.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        addAlternative(text.mid(start, match.capturedStart() - start));
        pendingSeparator = match.captured().trimmed();
        start = match.capturedEnd();
    }
    addAlternative(text.mid(start));
    if (!note.isEmpty())
        parts.push_back(notePart(note));
    return parts;
}

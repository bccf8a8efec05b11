/*
 * Gives directives and chords one set of texts for labels, edits and help boxes. Each function
 * tries directive() first and otherwise dereferences chord() unchecked, which relies on the
 * variant having just these two alternatives; a third would need its own branch in each.
 */
#include "screen_models/editor/completion_entry.h"

#include "chart/chords/chord_quality.h"

QString CompletionEntry::label() const
{
    if (const ChordProDirectiveInfo *row = directive())
        return row->name;
    return chord()->text();
}

QString CompletionEntry::insertion() const
{
    if (const ChordProDirectiveInfo *row = directive())
        return row->insertion();
    return u'[' + chord()->text() + u']';
}

qsizetype CompletionEntry::caretOffsetInInsertion() const
{
    if (const ChordProDirectiveInfo *row = directive())
        return row->caretOffsetInInsertion();
    // The full length puts the caret after the "]": 4 for "[Am]".
    return insertion().size();
}

QString CompletionEntry::acceptDescription() const
{
    if (const ChordProDirectiveInfo *row = directive())
        return QStringLiteral("Insert {") + row->name + u'}';
    return QStringLiteral("Insert [") + chord()->text() + u']';
}

CompletionHelp completionHelpOf(const CompletionEntry &entry)
{
    if (const ChordProDirectiveInfo *row = entry.directive()) {
        CompletionHelp help;
        help.heading = row->argument ? u'{' + row->name + QStringLiteral(": ") + *row->argument + u'}' : u'{' + row->name + u'}';
        if (row->alias)
            help.lines.append(QStringLiteral("short form  {") + *row->alias + u'}');
        help.lines.append(row->description);
        help.lines.append(row->example);
        return help;
    }
    const ChordSuggestion &chord = *entry.chord();
    const QString text = chord.text();
    // The canonical quality stands in when it has no display name.
    QString quality = QStringLiteral("quality  ") + qualityDisplayName(chord.quality).value_or(chord.quality);
    if (chord.chord.bass())
        quality += QStringLiteral(" · slash /") + *chord.chord.bass();
    // A missing spelling and an empty one both end up empty, and are shown below as "bare root".
    const QString spelling = preferredQualitySpelling(chord.quality).value_or(QString());
    return {u'[' + text + u']',
            {quality,
             QStringLiteral("Suggested spelling  ") + (spelling.isEmpty() ? QStringLiteral("bare root") : spelling),
             QStringLiteral("Example  [") + text + QStringLiteral("]lyrics…")}};
}

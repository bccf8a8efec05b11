/*
 * Turns the text of a lyrics page into ChordPro: every line is cleaned first, then a second pass
 * wraps what follows each bracket label in a section environment. The first pass must finish
 * before the second starts, because a label anywhere in the text decides whether the lines before
 * the first one are dropped.
 */
#include "import/lyrics_page_converter.h"

#include "common/text.h"
#include "chordpro/bracket_label.h"
#include "import/line_classifiers.h"
#include "import/line_endings.h"
#include "import/lyrics_site_links.h"

#include <QRegularExpression>

namespace {

QString cleanedLine(const QString &line)
{
    // Digits directly before the word go with it: "la la12Embed" becomes "la la".
    static const QRegularExpression trailingEmbed(QStringLiteral("[0-9]*Embed$"));
    QString cleaned = withAnnotationLinksAsText(line);
    cleaned.remove(QStringLiteral("You might also like"));
    if (cleaned.endsWith(QStringLiteral("Embed")))
        cleaned.remove(trailingEmbed);
    return cleaned;
}

bool isPromotionLine(const QString &line)
{
    return line.contains(QStringLiteral("get tickets as low as"), Qt::CaseInsensitive);
}

} // namespace

QString convertGeniusToChordPro(const QString &text)
{
    QStringList lines = linesWithUnixEndings(text);
    bool hasLabels = false;
    for (QString &line : lines) {
        line = cleanedLine(line);
        hasLabels = hasLabels || standaloneNonChordBracketLabel(trimText(line)).has_value();
    }

    QString out;
    QString section;
    int pendingBlanks = 0;
    bool seenLabel = false;
    // Does nothing while no section is open, so it can run before the first label and again at the
    // end.
    const auto closeSection = [&] {
        if (!section.isEmpty())
            out += QStringLiteral("{end_of_") + section + QStringLiteral("}\n");
        section.clear();
    };
    for (const QString &line : lines) {
        const QString trimmed = trimText(line);
        if (const auto label = standaloneNonChordBracketLabel(trimmed)) {
            closeSection();
            section = envNameForLabel(*label);
            out += QStringLiteral("{start_of_") + section + QStringLiteral(": ") + *label + QStringLiteral("}\n");
            // Blank lines ahead of a label are dropped here, and those at the end of the text are
            // never written.
            pendingBlanks = 0;
            seenLabel = true;
        } else if ((hasLabels && !seenLabel) || isPromotionLine(line)) {
            // The blanks counted so far are kept, so a promotion line between two blank lines
            // leaves both of them.
            continue;
        } else if (trimmed.isEmpty()) {
            ++pendingBlanks;
        } else {
            out += QString(pendingBlanks, u'\n') + line + u'\n';
            pendingBlanks = 0;
        }
    }
    closeSection();
    return out;
}

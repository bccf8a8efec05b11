/*
 * Rewrites a copied lyrics page in two passes. The first cleans each line in place and notes
 * whether the page has section labels at all. The second sends labels and text to the ChordPro
 * output, and needs that answer to know whether lines ahead of the first label are to be skipped.
 */
#include "chart/convert/lyrics_page_converter.h"

#include "chart/chordpro/bracket_label.h"
#include "chart/convert/chord_pro_output.h"
#include "chart/convert/line_classifiers.h"
#include "chart/convert/line_endings.h"
#include "chart/convert/lyrics_site_links.h"
#include "common/text.h"

#include <QRegularExpression>

namespace {

QString cleanedLine(const QString &line)
{
    // Removes the counter together with the word, so "last words12Embed" becomes "last words".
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
        // Looks at the cleaned line, because "You might also like[Chorus]" is a label only once
        // the phrase is gone.
        hasLabels = hasLabels || standaloneNonChordBracketLabel(trimText(line)).has_value();
    }

    ChordProOutput out;
    // Blank lines are held back until a text line follows, so those before a label or at the end
    // of the page are dropped.
    int pendingBlanks = 0;
    bool seenLabel = false;
    for (const QString &line : lines) {
        const QString trimmed = trimText(line);
        if (const auto label = standaloneNonChordBracketLabel(trimmed)) {
            out.openSection(*label);
            pendingBlanks = 0;
            seenLabel = true;
        } else if ((hasLabels && !seenLabel) || isPromotionLine(line)) {
            continue;
        } else if (trimmed.isEmpty()) {
            ++pendingBlanks;
        } else {
            for (; pendingBlanks > 0; --pendingBlanks)
                out.line(QString());
            out.line(line);
        }
    }
    return out.finish();
}

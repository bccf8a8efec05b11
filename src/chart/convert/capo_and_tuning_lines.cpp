#include "chart/convert/capo_and_tuning_lines.h"

#include "chart/chordpro/bracket_label.h"
#include "chart/convert/line_endings.h"
#include "chart/convert/pattern_white_space.h"
#include "common/text.h"

#include <QRegularExpression>
#include <optional>

namespace {

// "Capo: 3", "capo: 3rd fret", "Capo on 2nd fret", "Capo on fret 4": the fret, when the line
// says nothing else.
std::optional<int> plainCapoFret(QStringView trimmedLine)
{
    static const QRegularExpression pattern(
        QStringLiteral("^capo%1*:?%1*(?:on%1+)?(?:the%1+)?(?:fret%1+)?([0-9]{1,2})(?:st|nd|rd|th)?(?:%1+fret)?$")
            .arg(u'[' + whiteSpaceClassMembers() + u']'),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(trimmedLine);
    if (!match.hasMatch())
        return std::nullopt;
    return match.capturedView(1).toInt();
}

} // namespace

bool isCapoOrTuningLine(QStringView trimmedLine)
{
    const auto starts = [&](QStringView prefix) { return trimmedLine.startsWith(prefix, Qt::CaseInsensitive); };
    return starts(u"capo:") || (starts(u"capo ") && trimmedLine.contains(u"fret", Qt::CaseInsensitive))
        || starts(u"tuning:");
}

QString capoAndTuningLinesAsDirectives(const QString &text)
{
    QStringList lines = linesWithUnixEndings(text);
    bool changed = false;
    // After a label a section may be open, which a metadata directive would end: there the
    // capo stays a comment.
    bool afterLabel = false;
    for (QString &line : lines) {
        const QStringView trimmed = trimTextView(line);
        if (standaloneNonChordBracketLabel(trimmed)) {
            afterLabel = true;
        } else if (isCapoOrTuningLine(trimmed)) {
            const std::optional<int> fret = afterLabel ? std::nullopt : plainCapoFret(trimmed);
            line = fret ? QStringLiteral("{capo: %1}").arg(*fret) : QStringLiteral("{comment: %1}").arg(trimmed);
            changed = true;
        }
    }
    return changed ? lines.join(u'\n') : text;
}

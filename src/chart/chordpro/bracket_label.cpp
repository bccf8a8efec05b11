#include "chart/chordpro/bracket_label.h"

#include "chart/chords/likely_chord.h"
#include "common/text.h"

std::optional<QString> standaloneNonChordBracketLabel(QStringView trimmedLine)
{
    constexpr qsizetype kMaxLabel = 80;
    const qsizetype inner = trimmedLine.size() - 2;
    if (inner < 1 || inner > kMaxLabel || trimmedLine.front() != u'[' || trimmedLine.back() != u']')
        return std::nullopt;
    const QStringView token = trimmedLine.mid(1, inner);
    // A letter of any alphabet: "[Куплет 1]" is a label as "[Verse 1]" is.
    if (!token.front().isLetter())
        return std::nullopt;
    for (QChar c : token) {
        if (c == u'[' || c == u']' || c == u'|' || c == u'/')
            return std::nullopt;
    }
    // Only "n" and "c" upper-case to "N" and "C", so the no-chord marks compare as ASCII.
    const QStringView label = trimTextView(token);
    if (label.isEmpty() || label.compare(u"N.C.", Qt::CaseInsensitive) == 0 ||
        label.compare(u"NC", Qt::CaseInsensitive) == 0 || isLikelyChord(label))
        return std::nullopt;
    return label.toString();
}

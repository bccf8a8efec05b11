/*
 * Rewrites chord tokens inside chart text while copying everything around them. The text is parsed
 * once; transposeChordsInPlace() walks the model lines and their spans in step and hands each
 * lyric line with chords to transposeLine(), which checks the bracket tokens against the parsed
 * segments. At both levels `copied` marks how much of the source has been dealt with, so untouched
 * stretches go over in one piece.
 */
#include "chart/chordpro/chord_edits.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/lyric_line.h"
#include "common/text.h"

namespace {

// The blanks that lead and trail the token, which the moved chord's text keeps around it.
QString rewrittenToken(QStringView token, const Chord &moved)
{
    const QStringView trimmed = trimTextView(token);
    // The pointer difference is taken only when something is left after trimming. For " G " moved
    // by 2, lead is 1 and the result is " A ".
    const qsizetype lead = trimmed.isEmpty() ? 0 : trimmed.data() - token.data();
    QString out = token.left(lead).toString();
    out += moved.text();
    out += token.mid(lead + trimmed.size());
    return out;
}

// Rewrites the chords of one lyric line's text into `out`; false when the tokens found are not the
// line's chords.
bool transposeLine(QStringView line, const LyricLine &model, int semitones, QString &out)
{
    const auto segments = model.segments();
    qsizetype segment = 0;
    qsizetype copied = 0;
    for (qsizetype open = line.indexOf(u'['); open >= 0;) {
        const qsizetype close = line.indexOf(u']', open + 1);
        if (close < 0)
            break;
        // A segment without a chord has no token in the text, so it is passed over before the
        // comparison.
        while (segment < qsizetype(segments.size()) && !segments[segment].chord())
            ++segment;
        if (segment >= qsizetype(segments.size()))
            return false;
        const QStringView token = line.mid(open + 1, close - open - 1);
        const Chord written = Chord::parse(token);
        // On a mismatch `out` may already hold part of this line; the caller then drops the whole
        // result.
        if (!(written == *segments[segment].chord()))
            return false;
        ++segment;
        const Chord moved = written.transpose(semitones);
        // A raw-text chord that the move leaves equal is not rewritten; its characters go out with
        // the next copied stretch.
        if (!written.isRawText() || !(moved == written)) {
            // For "[G]la" moved by 2, this copies "[", the next step adds "A", and `copied`
            // becomes 2, so "]la" follows after the loop.
            out += line.mid(copied, open + 1 - copied);
            out += rewrittenToken(token, moved);
            copied = close;
        }
        open = line.indexOf(u'[', close + 1);
    }
    while (segment < qsizetype(segments.size()) && !segments[segment].chord())
        ++segment;
    // A chord still left here has no token in the line.
    if (segment != qsizetype(segments.size()))
        return false;
    out += line.mid(copied);
    return true;
}

} // namespace

std::optional<QString> transposeChordsInPlace(const QString &text, int semitones)
{
    if (semitones == 0)
        return text;
    const ChordProParse parse = parseChordProWithOffsets(text);
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype copied = 0;
    qsizetype lineIndex = 0;
    for (const auto &section : parse.song.sections()) {
        for (const Line *line : section->lines()) {
            if (lineIndex >= parse.lineSpans.size())
                return std::nullopt;
            // The index advances for lines that are skipped below too, or later lines would be
            // paired with the wrong spans.
            const ChordProLineSpan &span = parse.lineSpans[lineIndex++];
            const auto *lyric = dynamic_cast<const LyricLine *>(line);
            if (!lyric || !lyric->hasChords())
                continue;
            out += QStringView(text).mid(copied, span.start - copied);
            if (!transposeLine(QStringView(text).mid(span.start, span.length), *lyric, semitones, out))
                return std::nullopt;
            copied = span.start + span.length;
        }
    }
    out += QStringView(text).mid(copied);
    return out;
}
